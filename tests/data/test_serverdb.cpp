// The data layer on a PostgreSQL server of the test's own: the same answers as
// the file, the first connection raced by thirty machines, foreign databases
// refused, twenty pupils saving while the editor renumbers, lost connections,
// copies both ways, and passwords kept out of every text.

#include "backend.h"
#include "pgserver.h"
#include "relay.h"
#include "serveraddress.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <thread>

using db::QuestionTable;
using testkit::Relay;
using testkit::account;
using testkit::opened;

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
    // A save that carries one switch keeps the others as stored.
    db::LockRow one = db::LockRow::asStored();
    one.hien19 = QStringLiteral("1");
    out << QStringLiteral("save one: %1").arg(int(d.saveGameEnd(QStringLiteral("lan"), {QStringLiteral("0"), {}, 0}, one).status));
    const auto kept = d.readLock();
    out << QStringLiteral("lock kept %1 %2 %3 %4").arg(kept->hienten, kept->thuthach1, kept->hien19, kept->hiencode);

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

// Every row of an installation; a password may be kept hashed: then only
// whether there is one, unless asked.
QStringList everything(db::GameDb &d, bool passwords = true)
{
    return testkit::everyRow(d, passwords);
}


} // namespace

class TestServerDb : public testkit::ServerTest {
    Q_OBJECT

private slots:
    void theServerAnswersAsTheFileDoes()
    {
        testkit::GameHarness file;
        const auto server = opened(fresh());
        QVERIFY(server);
        const QStringList onFile = transcript(*file.database);
        const QStringList onServer = transcript(*server);
        QVERIFY(onFile.contains(QStringLiteral("lock kept 1 1 1 0")));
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
        QVERIFY2(refused == 0, qPrintable(why));
        QCOMPARE(created.load(), 1);
        QCOMPARE(opened.load(), 29);
        const auto d = testkit::opened(location);
        QVERIFY(d);
        qsizetype locks = 0;
        d->withBackend([&](db::Backend &b) { locks = b.lockRows().value_or(QList<db::LockRow>()).size(); });
        QCOMPARE(locks, 1);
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
        QVERIFY(testkit::execAll(*editor, {QStringLiteral("DELETE FROM muc1"),
                                           QStringLiteral("INSERT INTO muc1 (id, cauhoi, a, b, c, d, traloi, selected) SELECT g, "
                                                          "'Caâu ' || g, 'a', 'b', 'c', 'd', 'A', g < 100 "
                                                          "FROM generate_series(1, 10000) AS g")}));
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
        QVERIFY(testkit::execAll(*d, {QStringLiteral("CREATE SEQUENCE cut_once"),
                                      QStringLiteral("CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                                     "IF nextval('cut_once') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                                                     "END IF; RETURN NEW; END $$"),
                                      QStringLiteral("CREATE TRIGGER cut BEFORE UPDATE ON hoso FOR EACH ROW EXECUTE FUNCTION cut()")}));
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

        relay.cutAfter("6200"); // the new balance, a parameter of the save's statement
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
