// The data layer on a PostgreSQL server of the test's own: the same answers as
// the file, the first connection raced by thirty machines, foreign databases
// refused, twenty pupils saving while the editor renumbers, lost connections,
// copies both ways, and passwords kept out of every text.

#include "backend.h"
#include "editorapp.h"
#include "pgserver.h"
#include "serveraddress.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <netinet/in.h>
#include <arpa/inet.h>

using db::QuestionTable;

namespace {

db::Question question(const QString &text, qint64 id, const QString &traloi = QStringLiteral("A"))
{
    db::Question r;
    r.id = id;
    r.cauhoi = text;
    r.a = QStringLiteral("A ") + text;
    r.b = QStringLiteral("B");
    r.c = QString(QLatin1String(""));
    r.d = QString();
    r.traloi = traloi;
    return r;
}

db::Account account(const QString &nick, const QString &sotien)
{
    db::Account a;
    a.nick = nick;
    a.pass = QStringLiteral("pw");
    a.sotien = sotien;
    a.solan = QStringLiteral("0");
    a.gio = QStringLiteral("0");
    a.phut = QStringLiteral("0");
    return a;
}

QString show(const std::optional<db::Question> &q)
{
    return q ? QStringLiteral("%1:%2:%3").arg(q->id).arg(q->cauhoi).arg(q->selected) : QStringLiteral("none");
}

// The same script of operations on any store, written down as it answers.
QStringList transcript(db::GameDb &d)
{
    QStringList out;
    const QStringList money = {QStringLiteral("900"),  QStringLiteral("10000"), QStringLiteral("-500"),
                               QStringLiteral("abc"),  QStringLiteral(" 12abc"), QStringLiteral("1e3"),
                               QStringLiteral("007"),  QString(QLatin1String("")), QString(),
                               QStringLiteral("1 000$"), QStringLiteral("+5.5"), QStringLiteral(".5"),
                               QStringLiteral("99999999999999999999999"), QStringLiteral("-0"), QStringLiteral("7")};
    const QStringList nicks = {QStringLiteral("O'Brien"), QStringLiteral("Đức Anh"), QStringLiteral("x'; DROP TABLE hoso; --"),
                               QStringLiteral("ÂN"), QStringLiteral("lan"), QStringLiteral("LAN"), QStringLiteral("{a,\"b\"}\\"),
                               QStringLiteral("NULL"), QStringLiteral("Caâu"), QStringLiteral("m9"), QStringLiteral("m10"),
                               QStringLiteral("m11"), QStringLiteral("m12"), QStringLiteral("m13"), QStringLiteral("m14")};
    for (int i = 0; i < money.size(); ++i) {
        db::Account a = account(nicks[i], money[i]);
        out << QStringLiteral("insert %1").arg(d.insertAccount(a));
    }
    QStringList order;
    for (const auto &a : d.accountsByMoney())
        order << a.nick;
    out << QStringLiteral("by money: ") + order.join(QLatin1Char('|'));
    order.clear();
    for (const auto &a : d.richestAccounts(5))
        order << a.nick;
    out << QStringLiteral("richest: ") + order.join(QLatin1Char('|'));
    for (const QString &typed : {QStringLiteral("o'brien"), QStringLiteral("ĐỨC ANH"), QStringLiteral("ân"), QStringLiteral("Lan"),
                                 QStringLiteral("{A,\"B\"}\\"), QStringLiteral("null"), QStringLiteral("CAÂU"),
                                 QStringLiteral("' OR '1'='1"), QStringLiteral("lan ")}) {
        const auto a = d.findAccount(typed);
        out << QStringLiteral("find %1: %2 %3").arg(typed, a ? a->nick : QStringLiteral("none"), a ? a->sotien : QString());
    }
    // Sums on the stored values; a text that is no number is refused whole.
    for (const QString &nick : {QStringLiteral("lan"), QStringLiteral("abc"), QStringLiteral("ÂN"), QStringLiteral("nobody")}) {
        const db::AccountUpdate u = d.addToAccount(nick, {QStringLiteral("-1000"), QStringLiteral("1"), 75});
        out << QStringLiteral("add %1: %2 %3").arg(nick).arg(int(u.status)).arg(u.stored ? u.stored->sotien + u.stored->gio + u.stored->phut : QStringLiteral("-"));
    }
    db::LockRow lock;
    lock.hienten = lock.thuthach1 = QStringLiteral("1");
    out << QStringLiteral("save gone: %1").arg(int(d.saveGameEnd(QStringLiteral("nobody"), {QStringLiteral("5"), {}, 0}, lock).status));
    const auto l = d.readLock();
    out << QStringLiteral("lock %1 %2 %3").arg(l->hienten, l->thuthach1, l->hien19);

    const QuestionTable t = QuestionTable::Thungrac;
    for (const auto &row : d.questions(t))
        d.deleteQuestionsWithId(t, row.id);
    for (qint64 id : {5, 5, 9, 12, 12, 40, 2}) {
        db::Question q = question(QStringLiteral("id%1").arg(id), id, id == 9 ? QString(QLatin1String("")) : QStringLiteral("B"));
        out << QStringLiteral("append %1").arg(d.appendQuestion(t, q));
    }
    out << QStringLiteral("count %1 last %2 next %3").arg(d.questionCount(t)).arg(d.lastId(t).value_or(-1)).arg(d.nextId(t).value_or(-1));
    for (qint64 p : {0, 1, 3, 6, 7})
        out << QStringLiteral("at %1: %2").arg(p).arg(show(d.questionAt(t, p)));
    out << QStringLiteral("answered from 3: ") + show(d.answeredQuestionFrom(t, 3));
    for (const QString &text : {QStringLiteral("ID9"), QStringLiteral("id9'"), QStringLiteral("iD12")})
        out << QStringLiteral("text %1: %2").arg(text).arg(d.questionsByText(t, text).size());
    out << QStringLiteral("renumber %1").arg(d.renumber(t));
    for (const auto &q : d.questions(t))
        out << show(q);
    out << QStringLiteral("delete+renumber %1").arg(d.deleteAndRenumber(t, 3));
    out << QStringLiteral("append at end %1").arg(d.appendAtEnd(t, question(QStringLiteral("end"), 0)).value_or(-1));
    const auto listed = d.questionAt(t, 1);
    out << QStringLiteral("remove %1").arg(int(d.deleteRowAndRenumber(t, *listed)));
    out << QStringLiteral("remove again %1").arg(int(d.deleteRowAndRenumber(t, *listed)));
    for (const auto &q : d.questions(t))
        out << show(q);
    QStringList by;
    for (const auto &q : d.questionsFrom(t, 2, 3))
        by << show(q);
    out << QStringLiteral("from 2: ") + by.join(QLatin1Char(' '));
    return out;
}

// Every row of an installation, every text with its NULL-ness, in order.
QStringList everything(db::GameDb &d, bool passwords = true)
{
    QStringList out;
    auto text = [](const QString &s) -> QString { return s.isNull() ? QStringLiteral("<NULL>") : QLatin1Char('[') + s + QLatin1Char(']'); };
    db::Backend &b = d.backend();
    for (qint64 after = 0;;) {
        const auto rows = b.accountRows(after, 1000);
        if (!rows || rows->isEmpty())
            break;
        for (const auto &a : *rows) {
            // A password may be kept hashed: only whether there is one, unless asked.
            const QString pass = passwords || a.pass.isNull() ? text(a.pass) : QStringLiteral("[password]");
            out << QStringList{text(a.nick), pass, text(a.ngaysinh), text(a.mail), text(a.cauhoibimat),
                               text(a.traloiibimat), text(a.sotien), text(a.solan), text(a.gio), text(a.phut)}
                       .join(QLatin1Char(' '));
            after = a.rowId;
        }
    }
    for (const auto &l : b.lockRows().value_or(QList<db::LockRow>()))
        out << QStringList{l.hienten, l.thuthach, l.hien19, l.hiencode, l.hienten1, l.thuthach1, l.hien191, l.hiencode1}.join(QLatin1Char(' '));
    for (QuestionTable t : db::kAllQuestionTables) {
        out << db::tableName(t);
        for (qint64 after = 0;;) {
            const auto rows = b.questionRows(t, after, 1000);
            if (!rows || rows->isEmpty())
                break;
            for (const auto &q : *rows) {
                out << QStringList{QString::number(q.id), text(q.cauhoi), text(q.a), text(q.b), text(q.c), text(q.d),
                                   text(q.traloi), QString::number(q.selected)}
                           .join(QLatin1Char(' '));
                after = q.rowId;
            }
        }
    }
    return out;
}

// A TCP relay between the game and the server that can lose the answer to a
// write: the statement reaches the server, the connection is cut before its
// answer comes back, as when the network drops at that very moment.
class Relay {
public:
    explicit Relay(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 8);
        m_thread = std::thread([this] { loop(); });
    }
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    // Cuts after the next message to the server that holds `marker`.
    void cutAfter(const QByteArray &marker)
    {
        m_marker = marker;
        m_armed = true;
    }
    bool cut() const { return m_cut; }

private:
    void loop()
    {
        std::vector<std::pair<int, int>> pairs; // client, server
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (auto [c, s] : pairs) {
                fds.push_back({c, POLLIN, 0});
                fds.push_back({s, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(m_serverPort));
                if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
                    pairs.push_back({c, s});
                else
                    ::close(c), ::close(s);
                continue;
            }
            for (size_t i = 0; i < pairs.size(); ++i) {
                auto [c, s] = pairs[i];
                bool closed = false;
                for (int side = 0; side < 2 && !closed; ++side) {
                    if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    char buf[65536];
                    const ssize_t n = ::read(side == 0 ? c : s, buf, sizeof buf);
                    if (n <= 0) {
                        closed = true;
                        break;
                    }
                    ::write(side == 0 ? s : c, buf, size_t(n));
                    if (side == 0 && m_armed && QByteArray::fromRawData(buf, int(n)).contains(m_marker)) {
                        m_armed = false;
                        m_cut = true;
                        closed = true; // the server has the statement; its answer never arrives
                    }
                }
                if (closed) {
                    ::close(c);
                    ::close(s);
                    pairs.erase(pairs.begin() + qsizetype(i));
                    break;
                }
            }
        }
        for (auto [c, s] : pairs)
            ::close(c), ::close(s);
    }

    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    QByteArray m_marker;
    std::atomic<bool> m_stop{false}, m_armed{false}, m_cut{false};
    std::thread m_thread;
};

} // namespace

class TestServerDb : public QObject {
    Q_OBJECT
    testkit::PgServer m_server;
    int m_next = 0;

    QString fresh()
    {
        return m_server.createDatabase(QStringLiteral("db%1").arg(++m_next));
    }
    static std::unique_ptr<db::GameDb> opened(const QString &location)
    {
        auto d = std::make_unique<db::GameDb>(QString());
        d->setLocation(location);
        const db::OpenResult r = d->open();
        if (!r.usable())
            qWarning("open: %s", qPrintable(r.detail));
        return r.usable() ? std::move(d) : nullptr;
    }

private slots:
    void initTestCase()
    {
        if (const QString why = testkit::PgServer::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    void theServerAnswersAsTheFileDoes()
    {
        testkit::GameHarness file;
        const auto server = opened(fresh());
        QVERIFY(server);
        const QStringList onFile = transcript(*file.database);
        const QStringList onServer = transcript(*server);
        for (qsizetype i = 0; i < qMin(onFile.size(), onServer.size()); ++i)
            QCOMPARE(onServer[i], onFile[i]);
        QCOMPARE(onServer.size(), onFile.size());
    }

    void thirtyMachinesStartingTogetherSeedTheDatabaseOnce()
    {
        const QString location = fresh();
        std::atomic<int> created{0}, opened{0}, refused{0};
        std::mutex whyMutex;
        QString why;
        std::vector<std::thread> machines;
        std::atomic<bool> go{false};
        for (int i = 0; i < 30; ++i) {
            machines.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                db::GameDb d{QString()};
                d.setLocation(location);
                const db::OpenResult r = d.open();
                ++(r.status == db::OpenStatus::Created ? created : r.status == db::OpenStatus::Opened ? opened : refused);
                if (!r.usable()) {
                    std::lock_guard lock(whyMutex);
                    why = r.detail;
                }
            });
        }
        go = true;
        for (auto &m : machines)
            m.join();
        QCOMPARE(created.load(), 1);
        QCOMPARE(opened.load(), 29);
        QVERIFY2(refused == 0, qPrintable(why));
        const auto d = TestServerDb::opened(location);
        QVERIFY(d);
        QCOMPARE(d->backend().lockRows()->size(), 1);
        for (QuestionTable t : db::kAllQuestionTables) {
            const auto rows = d->questions(t);
            QCOMPARE(rows.size(), db::shippedQuestions(t).size());
            for (qsizetype k = 0; k < rows.size(); ++k)
                QCOMPARE(rows[k].id, k + 1);
        }
    }

    void foreignOrIncompleteDatabasesAreRefusedUntouched_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("named");
        QTest::newRow("another program's hoso") << QStringList{QStringLiteral("CREATE TABLE hoso (id serial, name text, score int)")}
                                                << QStringLiteral("hoso");
        QStringList some;
        for (const char *t : {"hoso", "lock", "muc1", "muc2", "muc3", "thuthach"})
            some << QStringLiteral("CREATE TABLE \"%1\" (x int)").arg(QLatin1String(t));
        QTest::newRow("tables of the same names, other columns") << some << QStringLiteral("column");
        QTest::newRow("only the accounts") << QStringList{QStringLiteral(
                                                  "CREATE TABLE hoso (rid bigint, nick text, pass text, ngaysinh text, mail text, cauhoibimat text, "
                                                  "traloiibimat text, sotien text, solan text, gio text, phut text, nickkey text, money numeric)")}
                                           << QStringLiteral("no table");
    }
    void foreignOrIncompleteDatabasesAreRefusedUntouched()
    {
        QFETCH(QStringList, tables);
        QFETCH(QString, named);
        const QString location = fresh();
        const QString name = QStringLiteral("db%1").arg(m_next);
        QVERIFY(m_server.exec(name, tables));
        const QString catalog = QStringLiteral("SELECT string_agg(relname || ':' || relkind, ',' ORDER BY relname) "
                                               "FROM pg_class WHERE relnamespace = 'public'::regnamespace");
        const QString before = m_server.value(name, catalog);
        db::GameDb d{QString()};
        d.setLocation(location);
        const db::OpenResult r = d.open();
        QCOMPARE(r.status, db::OpenStatus::Damaged);
        QVERIFY2(r.detail.contains(named) && r.detail.contains(QLatin1String("left as it is")), qPrintable(r.detail));
        QCOMPARE(m_server.value(name, catalog), before);
    }

    void twentyPupilsSaveWhileTheEditorRenumbersTenThousandQuestions()
    {
        const QString location = fresh();
        const auto editor = opened(location);
        QVERIFY(editor);
        QSqlQuery fill(editor->connection());
        QVERIFY(fill.exec(QStringLiteral("DELETE FROM muc1")));
        QVERIFY(fill.exec(QStringLiteral("INSERT INTO muc1 (id, cauhoi, a, b, c, d, traloi, selected) SELECT g, 'Caâu ' || g, "
                                         "'a', 'b', 'c', 'd', 'A', g < 100 FROM generate_series(1, 10000) AS g")));
        const QStringList nicks = {QStringLiteral("an"), QStringLiteral("binh"), QStringLiteral("chi"), QStringLiteral("dung"), QStringLiteral("em")};
        for (const QString &n : nicks) {
            db::Account a = account(n, QStringLiteral("0"));
            QVERIFY(editor->insertAccount(a));
        }
        constexpr int kPupils = 20, kGames = 8;
        std::atomic<int> failures{0}, missedDraws{0}, games{0};
        std::atomic<bool> pupilsDone{false}, renumbering{false};
        std::mutex totalsMutex;
        QHash<QString, qint64> money, plays, minutes;
        std::vector<std::thread> pupils;
        for (int p = 0; p < kPupils; ++p) {
            pupils.emplace_back([&, p] {
                db::GameDb d{QString()};
                d.setLocation(location);
                if (!d.open().usable()) {
                    ++failures;
                    return;
                }
                while (!renumbering)
                    std::this_thread::yield();
                for (int g = 0; g < kGames; ++g) {
                    const QString nick = nicks[(p + g) % nicks.size()];
                    // As PatientSave does: a busy write is simply tried again.
                    auto untilDone = [&](const std::function<db::WriteStatus()> &save) {
                        for (int tries = 0; tries < 2000; ++tries) {
                            const db::WriteStatus s = save();
                            if (s == db::WriteStatus::Done)
                                return true;
                            if (s != db::WriteStatus::Busy)
                                return false;
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        }
                        return false;
                    };
                    const qint64 won = 100 * (p + 1) + g;
                    const qint64 played = p % 7 + g;
                    const bool ok = untilDone([&] { return d.addToAccount(nick, {QStringLiteral("-1000"), QStringLiteral("1"), 0}, db::LockWait::NoWait).status; })
                                    && untilDone([&] {
                                           return d.saveGameEnd(nick, {QString::number(won), {}, played}, db::LockRow(), db::LockWait::NoWait).status;
                                       });
                    if (!ok) {
                        ++failures;
                        return;
                    }
                    ++games;
                    std::lock_guard lock(totalsMutex);
                    money[nick] += won - 1000;
                    plays[nick] += 1;
                    minutes[nick] += played;
                }
            });
        }
        // A game draws all the while: never a hole, whatever the editor does.
        std::thread drawing([&] {
            db::GameDb d{QString()};
            d.setLocation(location);
            if (!d.open().usable())
                return;
            for (int k = 0; !pupilsDone; ++k) {
                const int n = d.questionCount(QuestionTable::Muc1);
                const auto q = d.questionAt(QuestionTable::Muc1, (qint64(k) * 7919) % n);
                if (!q || q->id < 1 || q->id > n)
                    ++missedDraws;
            }
        });
        // The editor removes questions all the while the pupils play, and at
        // least a few times whatever the speed of the machine.
        int removed = 0;
        while ((games < kPupils * kGames || removed < 5) && failures == 0) {
            renumbering = true;
            if (editor->deleteAndRenumber(QuestionTable::Muc1, 1 + (removed * 4999) % (10000 - removed)))
                ++removed;
            else
                break;
        }
        renumbering = true;
        for (auto &p : pupils)
            p.join();
        pupilsDone = true;
        drawing.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(missedDraws.load(), 0);
        QVERIFY(removed > 0);
        for (const QString &n : nicks) {
            const auto a = editor->findAccount(n);
            QCOMPARE(a->sotien, QString::number(money[n]));
            QCOMPARE(a->solan, QString::number(plays[n]));
            QCOMPARE(a->gio.toLongLong() * 60 + a->phut.toLongLong(), minutes[n]);
        }
        const auto rows = editor->questions(QuestionTable::Muc1);
        QCOMPARE(rows.size(), 10000 - removed);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].id, i + 1);
            QCOMPARE(rows[i].selected, i + 1 < 100);
        }
    }

    void aSaveCutOffByTheServerIsMadeOnceWhenItIsBack()
    {
        const QString location = fresh();
        const auto d = opened(location);
        QVERIFY(d);
        db::Account a = account(QStringLiteral("an"), QStringLiteral("1200"));
        QVERIFY(d->insertAccount(a));
        // The connection ends in the middle of the save, inside the UPDATE.
        QSqlQuery q(d->connection());
        QVERIFY(q.exec(QStringLiteral("CREATE SEQUENCE cut_once")));
        QVERIFY(q.exec(QStringLiteral("CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "IF nextval('cut_once') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                                      "RETURN NEW; END $$")));
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER cut BEFORE UPDATE ON hoso FOR EACH ROW EXECUTE FUNCTION cut()")));
        db::LockRow lock;
        lock.hienten = QStringLiteral("1");
        db::AccountUpdate u = d->saveGameEnd(QStringLiteral("an"), {QStringLiteral("500"), {}, 3}, lock, db::LockWait::NoWait);
        QCOMPARE(u.status, db::WriteStatus::Done); // made again on a new connection
        QCOMPARE(u.stored->sotien, QStringLiteral("1700"));

        // The server goes away: nothing is written, and the same save is made
        // once when it is back.
        QVERIFY(m_server.stop());
        u = d->saveGameEnd(QStringLiteral("an"), {QStringLiteral("300"), {}, 2}, lock, db::LockWait::NoWait);
        QCOMPARE(u.status, db::WriteStatus::Offline);
        QVERIFY2(d->lastError().contains(QLatin1String("connection")), qPrintable(d->lastError()));
        QVERIFY(m_server.startAgain());
        u = d->saveGameEnd(QStringLiteral("an"), {QStringLiteral("300"), {}, 2}, lock, db::LockWait::NoWait);
        QCOMPARE(u.status, db::WriteStatus::Done);
        const auto back = d->findAccount(QStringLiteral("an"));
        QCOMPARE(back->sotien, QStringLiteral("2000"));
        QCOMPARE(back->phut, QStringLiteral("5"));
        QCOMPARE(d->readLock()->hienten, QStringLiteral("1"));
    }

    void aSaveWhoseAnswerIsLostIsNeverAddedTwice()
    {
        const QString location = fresh();
        const QString name = QStringLiteral("db%1").arg(m_next);
        QVERIFY(opened(location));
        const QString password = QStringLiteral("p@ss/w:rd");
        QVERIFY(m_server.exec(name, {QStringLiteral("ALTER ROLE postgres PASSWORD 'p@ss/w:rd'")}));
        Relay relay(m_server.port());
        const auto d = opened(m_server.tcpUrl(name, QStringLiteral("postgres"), password, relay.port()));
        QVERIFY(d);
        db::Account a = account(QStringLiteral("an"), QStringLiteral("1200"));
        QVERIFY(d->insertAccount(a));

        relay.cutAfter("'6200'"); // the new balance, in the save's statement
        const db::AccountDelta won{QStringLiteral("5000"), {}, 4};
        db::AccountUpdate u = d->saveGameEnd(QStringLiteral("an"), won, db::LockRow(), db::LockWait::NoWait);
        QVERIFY(relay.cut());
        // Tried again as PatientSave would: the server has the save already
        // and takes it once.
        for (int tries = 0; u.status == db::WriteStatus::Busy && tries < 600; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            u = d->saveGameEnd(QStringLiteral("an"), won, db::LockRow(), db::LockWait::NoWait);
        }
        QCOMPARE(u.status, db::WriteStatus::Done);
        QCOMPARE(d->findAccount(QStringLiteral("an"))->sotien, QStringLiteral("6200"));
        QCOMPARE(d->findAccount(QStringLiteral("an"))->phut, QStringLiteral("4"));
        // The next save is a save of its own.
        QCOMPARE(d->saveGameEnd(QStringLiteral("an"), won, db::LockRow()).status, db::WriteStatus::Done);
        QCOMPARE(d->findAccount(QStringLiteral("an"))->sotien, QStringLiteral("11200"));
    }

    void aGameEndWhoseAnswerIsLostIsSettledNotGuessed()
    {
        const QString location = fresh();
        const QString name = QStringLiteral("db%1").arg(m_next);
        QVERIFY(opened(location));
        QVERIFY(m_server.exec(name, {QStringLiteral("ALTER ROLE postgres PASSWORD 'p@ss/w:rd'")}));
        Relay relay(m_server.port());
        const auto d = opened(m_server.tcpUrl(name, QStringLiteral("postgres"), QStringLiteral("p@ss/w:rd"), relay.port()));
        QVERIFY(d);
        db::Account a = account(QStringLiteral("an"), QStringLiteral("1200"));
        QVERIFY(d->insertAccount(a));
        QVERIFY(d->logIn(QStringLiteral("an"), QStringLiteral("pw")));
        QCOMPARE(d->payFee(QStringLiteral("an"), db::LockWait::NoWait).status, db::WriteStatus::Done);
        relay.cutAfter("12 000$"); // the winnings, in the call of the game's end
        const db::AccountUpdate u = d->endGame(QStringLiteral("an"), {QStringLiteral("12 000$"), {}, 1}, db::LockRow(),
                                               db::LockWait::NoWait);
        QVERIFY(relay.cut());
        // Asked again on a new connection, under its key: the server had it.
        QCOMPARE(u.status, db::WriteStatus::Done);
        QCOMPARE(u.stored->sotien, QStringLiteral("12200"));
        QVERIFY(!d->outcomeUnknown());
        QCOMPARE(d->findAccount(QStringLiteral("an"))->sotien, QStringLiteral("12200"));
    }

    void aRoleThatMayOnlyReadAndWriteRowsPlaysAndEdits()
    {
        // The stricter classroom set-up of the README: the pupils' role has
        // no rights but on rows.
        const QString owner = fresh();
        const QString name = QStringLiteral("db%1").arg(m_next);
        QVERIFY(opened(owner));
        QVERIFY(m_server.exec(name, {QStringLiteral("CREATE ROLE rows_only LOGIN"),
                                     QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(name),
                                     QStringLiteral("GRANT CONNECT ON DATABASE %1 TO rows_only").arg(name),
                                     QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO rows_only"),
                                     QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO rows_only"),
                                     // The draws and the switches are read through the game's functions.
                                     QStringLiteral("GRANT lontaris_pupil TO rows_only")}));
        const auto d = opened(QString(owner).replace(QLatin1String("//postgres@"), QLatin1String("//rows_only@")));
        QVERIFY(d);
        db::Account a = account(QStringLiteral("an"), QStringLiteral("1200"));
        QVERIFY(d->insertAccount(a));
        QCOMPARE(d->saveGameEnd(QStringLiteral("an"), {QStringLiteral("500"), {}, 1}, db::LockRow()).status, db::WriteStatus::Done);
        QCOMPARE(d->richestAccounts(1).value(0).sotien, QStringLiteral("1700"));
        const int n = d->questionCount(QuestionTable::Muc1);
        QVERIFY(d->questionAt(QuestionTable::Muc1, n - 1).has_value());
        QVERIFY(d->appendAtEnd(QuestionTable::Muc1, question(QStringLiteral("new"), 0)).has_value());
        QVERIFY2(d->deleteAndRenumber(QuestionTable::Muc1, 1), qPrintable(d->lastError()));
        QCOMPARE(d->lastId(QuestionTable::Muc1), std::optional<qint64>(n));
        QVERIFY(db::copyInstallation(owner, testkit::ProgramFolder().path() + QStringLiteral("/x.db")).ok);
    }

    // A pupil's machine: a login role in the pupils' group, as the README sets it up.
    std::unique_ptr<db::GameDb> asPupil(const QString &owner)
    {
        if (m_server.value(QStringLiteral("postgres"), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'pupil1'"))
            == QLatin1String("0"))
            m_server.exec(QStringLiteral("postgres"), {QStringLiteral("CREATE ROLE pupil1 LOGIN"),
                                                       QStringLiteral("GRANT lontaris_pupil TO pupil1")});
        return opened(QString(owner).replace(QLatin1String("//postgres@"), QLatin1String("//pupil1@")));
    }

    void aPupilPlaysAWholeGameButReachesNothingElse()
    {
        const QString owner = fresh();
        const auto teacher = opened(owner);
        QVERIFY(teacher);
        QVERIFY(teacher->mayEditBank());
        db::Account mine = account(QStringLiteral("An"), QStringLiteral("1200"));
        db::Account other = account(QStringLiteral("Binh"), QStringLiteral("5000"));
        QVERIFY(teacher->insertAccount(mine) && teacher->insertAccount(other));
        const auto d = asPupil(owner);
        QVERIFY(d);
        QVERIFY(!d->mayEditBank());

        QVERIFY(!d->logIn(QStringLiteral("an"), QStringLiteral("PW")));
        QCOMPARE(d->payFee(QStringLiteral("an")).status, db::WriteStatus::Failed); // not logged in
        const auto in = d->logIn(QStringLiteral("an"), QStringLiteral("pw"));
        QVERIFY(in);
        QVERIFY(in->pass.isNull() && in->traloiibimat.isNull());
        QCOMPARE(d->player(QStringLiteral("AN"))->sotien, QStringLiteral("1200"));
        db::AccountUpdate u = d->payFee(QStringLiteral("an"), db::LockWait::NoWait);
        QCOMPARE(u.status, db::WriteStatus::Done);
        QCOMPARE(u.stored->sotien, QStringLiteral("200"));
        QCOMPARE(u.stored->solan, QStringLiteral("1"));
        const int n = d->questionCount(QuestionTable::Muc3);
        QVERIFY(n > 0);
        QVERIFY(d->questionAt(QuestionTable::Muc3, n - 1).has_value());
        QVERIFY(d->answeredQuestionFrom(QuestionTable::Thuthach, 0).has_value());
        QCOMPARE(d->lastId(QuestionTable::Muc1), teacher->lastId(QuestionTable::Muc1));
        QVERIFY(d->readLock().has_value());

        // What one game cannot end with is refused, and changes nothing.
        db::LockRow lock;
        lock.hienten = QStringLiteral("1");
        const struct {
            const char *money;
            qint64 minutes;
            const char *switchValue;
        } refused[] = {{"1500", 1, "0"}, {"1000000", 1, "0"}, {"100 000$", 5, "0"}, {"100", -1, "0"}, {"100", 1, "7"}};
        for (const auto &r : refused) {
            db::LockRow bad = lock;
            bad.hiencode = QLatin1String(r.switchValue);
            u = d->endGame(QStringLiteral("an"), {QLatin1String(r.money), {}, r.minutes}, bad, db::LockWait::NoWait);
            QVERIFY2(u.status == db::WriteStatus::Failed, r.money);
        }
        u = d->endGame(QStringLiteral("an"), {QStringLiteral("100 000$"), {}, 1}, lock, db::LockWait::NoWait);
        QVERIFY2(u.status == db::WriteStatus::Done, qPrintable(d->lastError()));
        QCOMPARE(u.stored->sotien, QStringLiteral("100200"));
        QCOMPARE(u.stored->phut, QStringLiteral("1"));
        // One end per fee: a second is refused, however it is made.
        QCOMPARE(d->endGame(QStringLiteral("an"), {QStringLiteral("100 000$"), {}, 1}, lock).status, db::WriteStatus::Failed);
        QCOMPARE(d->endGame(QStringLiteral("an"), {QStringLiteral("1000"), {}, 1}, lock).status, db::WriteStatus::Failed);
        QCOMPARE(teacher->findAccount(QStringLiteral("an"))->sotien, QStringLiteral("100200"));
        QCOMPARE(teacher->readLock()->hienten, QStringLiteral("1"));
        const QList<db::Account> top = d->topFive();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].nick, QStringLiteral("An"));
        QVERIFY(top[0].pass.isNull() && top[1].pass.isNull());

        // Plain SQL on the pupil's connection reaches no table and no helper.
        for (const char *sql : {"SELECT pass FROM hoso", "UPDATE hoso SET sotien = '99999999'",
                                "UPDATE \"lock\" SET hiencode = '1'", "DELETE FROM hoso", "DELETE FROM muc1",
                                "DROP TABLE hoso", "SELECT * FROM lontaris_sessions", "INSERT INTO lontaris_fees VALUES ('x', 1)",
                                "SELECT lontaris_session('x')", "CREATE TABLE mine (x int)",
                                "CREATE OR REPLACE FUNCTION lontaris_money(t text) RETURNS numeric LANGUAGE sql AS 'SELECT 1'"}) {
            QSqlQuery q(d->connection());
            QVERIFY2(!q.exec(QLatin1String(sql)), sql);
        }
        QCOMPARE(teacher->findAccount(QStringLiteral("binh"))->sotien, QStringLiteral("5000"));
        QCOMPARE(teacher->accountCount(), 2);
        // Pelmaro on the pupil's role says where the bank is edited, and ends.
        QList<ui::MessageRequest> told;
        int ended = 0;
        EditorServices services;
        services.db = d.get();
        services.message = [&](QWidget *, const ui::MessageRequest &m) {
            told << m;
            return QMessageBox::Ok;
        };
        services.endProgram = [&] { ++ended; };
        EditorApp editor(std::move(services));
        editor.start();
        QCOMPARE(ended, 1);
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].text.contains(QStringLiteral("máy của giáo viên")));
    }

    void hashedPasswordsLogInRecoverAndChange()
    {
        const QString owner = fresh();
        const auto teacher = opened(owner);
        QVERIFY(teacher);
        db::Account a = account(QStringLiteral("Lan"), QStringLiteral("1200"));
        a.ngaysinh = QStringLiteral("3/15/1990");
        a.cauhoibimat = QStringLiteral("q");
        a.traloiibimat = QStringLiteral("mèo");
        QVERIFY(teacher->insertAccount(a));
        QVERIFY(teacher->findAccount(QStringLiteral("lan"))->pass.startsWith(QLatin1String("$2a$")));
        const auto d = asPupil(owner);
        QVERIFY(d);
        QCOMPARE(d->nickTaken(QStringLiteral("LAN")), std::optional<QString>(QStringLiteral("Lan")));
        db::Account again = account(QStringLiteral("lAN"), QString());
        QCOMPARE(d->registerAccount(again), db::Registration::Taken);
        db::Account fresh = account(QStringLiteral("Minh"), QString());
        QCOMPARE(d->registerAccount(fresh), db::Registration::Made);
        QCOMPARE(fresh.sotien, QStringLiteral("1200"));
        QVERIFY(d->logIn(QStringLiteral("minh"), QStringLiteral("pw")));

        // The stored nick exactly, and every detail as stored.
        QCOMPARE(d->recoverPassword(QStringLiteral("lan"), a.ngaysinh, a.cauhoibimat, a.traloiibimat, QStringLiteral("n1")),
                 db::Recovery::Wrong);
        QCOMPARE(d->recoverPassword(QStringLiteral("Lan"), a.ngaysinh, a.cauhoibimat, QStringLiteral("meo"), QStringLiteral("n1")),
                 db::Recovery::Wrong);
        QVERIFY(d->logIn(QStringLiteral("Lan"), QStringLiteral("pw")));
        QCOMPARE(d->recoverPassword(QStringLiteral("Lan"), a.ngaysinh, a.cauhoibimat, a.traloiibimat, QStringLiteral("n1")),
                 db::Recovery::Changed);
        QVERIFY(!d->logIn(QStringLiteral("Lan"), QStringLiteral("pw")));
        QVERIFY(!d->changePassword(QStringLiteral("Lan"), QStringLiteral("pw"), QStringLiteral("n2")));
        QVERIFY(d->changePassword(QStringLiteral("Lan"), QStringLiteral("n1"), QStringLiteral("n2")));
        QVERIFY(d->logIn(QStringLiteral("lan"), QStringLiteral("n2")));
        QVERIFY(teacher->findAccount(QStringLiteral("lan"))->pass.startsWith(QLatin1String("$2a$")));

        // Back in a file the hashes keep working, beside the file's plain passwords.
        testkit::ProgramFolder folder;
        const QString file = folder.path() + QStringLiteral("/back.db");
        QVERIFY(db::copyInstallation(owner, file).ok);
        const auto f = opened(file);
        QVERIFY(f->logIn(QStringLiteral("LAN"), QStringLiteral("n2")));
        QVERIFY(!f->logIn(QStringLiteral("LAN"), QStringLiteral("n1")));
        QVERIFY(f->changePassword(QStringLiteral("lan"), QStringLiteral("n2"), QStringLiteral("plain")));
        QCOMPARE(f->findAccount(QStringLiteral("lan"))->pass, QStringLiteral("plain"));
        QVERIFY(f->logIn(QStringLiteral("lan"), QStringLiteral("plain")));
    }

    void passwordsNeverReachAText()
    {
        const auto a = db::ServerAddress::parse(QStringLiteral("postgresql://quiz:s%40cr%2Fet:x@/run/pg sock:5433/lớp_9a?sslmode=require"));
        QVERIFY(a);
        QCOMPARE(a->user, QStringLiteral("quiz"));
        QCOMPARE(a->password, QStringLiteral("s@cr/et:x"));
        QCOMPARE(a->host, QStringLiteral("/run/pg sock"));
        QCOMPARE(a->port, 5433);
        QCOMPARE(a->dbname, QStringLiteral("lớp_9a"));
        QCOMPARE(a->options, QStringLiteral("sslmode=require"));
        QCOMPARE(a->display(), QStringLiteral("postgresql://quiz@/run/pg sock:5433/lớp_9a?sslmode=require"));
        QVERIFY(!db::ServerAddress::parse(QStringLiteral("postgresql://quiz:pw@host/")).has_value());
        QVERIFY(!db::displayLocation(QStringLiteral("postgresql://u:hunter2@h/")).contains(QLatin1String("hunter2")));

        QVERIFY(m_server.exec(QStringLiteral("postgres"), {QStringLiteral("CREATE ROLE pupil LOGIN PASSWORD 'right'")}));
        for (const QString &location : {m_server.tcpUrl(QStringLiteral("postgres"), QStringLiteral("pupil"), QStringLiteral("wr0ng-s3cret"), 0),
                                        QStringLiteral("postgresql://pupil:wr0ng-s3cret@127.0.0.1:1/x")}) {
            db::GameDb d{QString()};
            d.setLocation(location);
            const db::OpenResult r = d.open();
            QCOMPARE(r.status, db::OpenStatus::Unreachable);
            QVERIFY(!r.detail.isEmpty());
            QVERIFY2(!r.detail.contains(QLatin1String("s3cret")), qPrintable(r.detail));
            QVERIFY(!d.filePath().contains(QLatin1String("s3cret")));
        }
    }

    void addressesNeverShowThePassword_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown"); // what display() or displayLocation() gives
        QTest::addColumn<QString>("host");  // "-": refused
        QTest::addColumn<QString>("password");
        QTest::newRow("in the user part") << "postgresql://u:Pw1@h:5433/db" << "postgresql://u@h:5433/db" << "h" << "Pw1";
        QTest::newRow("as a setting") << "postgresql://u@h/db?sslmode=require&password=Pw1"
                                      << "postgresql://u@h/db?sslmode=require" << "h" << "Pw1";
        QTest::newRow("setting, encoded") << "postgresql://u@h/db?password=P%26w%3D1" << "postgresql://u@h/db" << "h" << "P&w=1";
        QTest::newRow("the @ encoded with the password") << "postgresql://lontaris:Pw1%40host:55432/db"
                                                         << "postgresql://lontaris@host:55432/db" << "host" << "Pw1";
        QTest::newRow("@ in the password, encoded") << "postgresql://u:a%40b@h/db" << "postgresql://u@h/db" << "h" << "a@b";
        QTest::newRow("@ in the password, plain") << "postgresql://u:a@b@h/db" << "postgresql://u@h/db" << "h" << "a@b";
        QTest::newRow("no @, the password taken for a host") << "postgresql://u:Pw1/db" << "postgresql://***/db" << "-" << "";
        QTest::newRow("no database") << "postgresql://u:Pw1@h" << "postgresql://***" << "-" << "";
        QTest::newRow("bad setting after the password") << "postgresql://u@h/db?password=Pw1&x=;"
                                                         << "postgresql://***/db" << "-" << "";
        QTest::newRow("IPv6") << "postgresql://u:Pw1@[::1]:5433/db" << "postgresql://u@[::1]:5433/db" << "::1" << "Pw1";
        QTest::newRow("socket folder") << "postgresql://u:Pw1@/run/postgresql/db" << "postgresql://u@/run/postgresql/db"
                                       << "/run/postgresql" << "Pw1";
    }
    void addressesNeverShowThePassword()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QString why;
        const auto a = db::ServerAddress::parse(address, &why);
        QCOMPARE(a.has_value(), host != QLatin1String("-"));
        QCOMPARE(db::displayLocation(address), shown);
        QVERIFY2(!why.contains(QLatin1String("Pw1")), qPrintable(why));
        if (!a)
            return;
        QCOMPARE(a->host, host);
        QCOMPARE(a->password, password);
        QCOMPARE(a->display(), shown);
        QCOMPARE(a->scrub(QStringLiteral("failed for %1 and %2").arg(password, QString::fromUtf8(QUrl::toPercentEncoding(password)))),
                 QStringLiteral("failed for *** and ***"));
    }

    void copiesMoveEveryTextByteForByteBothWays()
    {
        testkit::ProgramFolder folder;
        const QString file = folder.path() + QStringLiteral("/from.db");
        {
            auto d = opened(file);
            QVERIFY(d);
            // Texts an array literal or a quoting mistake would change.
            QString bytes;
            for (int c = 1; c < 256; ++c)
                bytes += QChar(c);
            for (const QString &odd : {QStringLiteral("{a,\"b\"}\\ NULL"), QStringLiteral("NULL"), QString(QLatin1String("")), bytes,
                                       QStringLiteral("Đức Anh 'x' \"y\""), QString()}) {
                db::Account a = account(odd.isNull() ? QStringLiteral("null") : odd, odd);
                a.mail = odd;
                QVERIFY(d->insertAccount(a));
                db::Question q = question(odd, 7);
                q.b = bytes;
                QVERIFY(d->appendQuestion(QuestionTable::Thungrac, q));
            }
            db::LockRow lock;
            lock.hien19 = lock.hiencode1 = QStringLiteral("1");
            QVERIFY(d->writeLock(lock));
        }
        const QString server = fresh();
        const QString back = folder.path() + QStringLiteral("/back.db");
        const db::CopyResult there = db::copyInstallation(file, server);
        QVERIFY2(there.ok, qPrintable(there.detail));
        QCOMPARE(there.accounts, 6);
        const db::CopyResult home = db::copyInstallation(server, back);
        QVERIFY2(home.ok, qPrintable(home.detail));
        // Passwords arrive on the server hashed, and come back so: each still
        // logs in, there and in the file.
        const QStringList original = everything(*opened(file), false);
        QCOMPARE(everything(*opened(server), false), original);
        QCOMPARE(everything(*opened(back), false), original);
        for (const QString &at : {server, back}) {
            const auto d = opened(at);
            QVERIFY(d->logIn(QStringLiteral("NULL"), QStringLiteral("pw")));
            QVERIFY(!d->logIn(QStringLiteral("NULL"), QStringLiteral("PW")));
            QVERIFY(d->findAccount(QStringLiteral("null"))->pass.startsWith(QLatin1String("$2a$06$")));
        }

        // A target that holds anything is refused and left as it is.
        const db::CopyResult again = db::copyInstallation(file, server);
        QVERIFY(!again.ok);
        QVERIFY2(again.detail.contains(QLatin1String("empty")), qPrintable(again.detail));
        QVERIFY(!db::copyInstallation(server, back).ok);
        QCOMPARE(everything(*opened(back), false), original);
        QVERIFY(!db::copyInstallation(folder.path() + QStringLiteral("/missing.db"), fresh()).ok);
        const QString foreign = fresh();
        QVERIFY(m_server.exec(QStringLiteral("db%1").arg(m_next), {QStringLiteral("CREATE TABLE notes (x text)")}));
        const db::CopyResult mixed = db::copyInstallation(file, foreign);
        QVERIFY2(!mixed.ok && mixed.detail.contains(QLatin1String("notes")), qPrintable(mixed.detail));
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/missing.db")));
    }
};

QTEST_MAIN(TestServerDb)
#include "test_serverdb.moc"
