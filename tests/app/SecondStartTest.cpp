// A later start of the program hands its documents to the running one over the local socket and
// ends; the running window opens them one after another once no question is up. A socket left
// behind by a program that crashed is taken over; other users, and starts that say nothing or ask
// too much, cannot take the guard away.
#include "AppFixture.h"
#include "common/StallWatch.h"

#include "app/Controller.h"
#include "app/Vellumcast.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy_n(name.constData(), std::min(sizeof(address.sun_path) - 1, size_t(name.size())),
                address.sun_path);
    return address;
}

// What a program that crashed leaves: the socket's file, with nobody listening on it.
void leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
}

// A process of its own at the other end of a socket. A fork of a threaded program, it makes
// system calls only, and runs until killed.
template<typename Body> pid_t spawn(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::pause();
    }
    return child;
}

// Another start, on a thread of its own as its own process would be; the running program
// answers from its event loop meanwhile.
SingleInstance::Role startAnother(const QString &socket, const QStringList &documents)
{
    std::atomic<bool> ended = false;
    SingleInstance::Role role = SingleInstance::Role::Unanswered;
    std::thread other([&] {
        SingleInstance later(socket);
        role = later.start(documents);
        ended = true;
    });
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    return role;
}

// Scripted alerts that note how deep in the window thread's stack each came, how many were up at
// once and what the status line showed then. Shown for a while, they turn the event loop as a
// modal alert does, so that what arrives meanwhile is handled inside.
class WitnessedAlerts : public ScriptedAlertService
{
public:
    int runAlert(const Alert &alert) override
    {
        const char here = 0;
        lowest = std::min(lowest, reinterpret_cast<quintptr>(&here));
        highest = std::max(highest, reinterpret_cast<quintptr>(&here));
        statuses << Vellumcast::existingInstance()->statusText();
        deepest = std::max(deepest, ++shown);
        if (whileShown)
            QTimer::singleShot(0, std::exchange(whileShown, {}));
        if (shownForMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(shownForMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --shown;
        return ScriptedAlertService::runAlert(alert);
    }
    quintptr lowest = ~quintptr(0), highest = 0;
    QStringList statuses;
    int shownForMs = 0, shown = 0, deepest = 0;
    std::function<void()> whileShown;
};

// Whether the running program let go of a start's connection: the start reads its end.
bool dropped(int connection)
{
    char byte = 0;
    const ssize_t read = ::recv(connection, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

using SecondStartTest = AppFixture;
} // namespace

TEST_F(SecondStartTest, ALaterStartHandsItsDocumentsToTheRunningWindow)
{
    // A file named relative to where the later start runs reaches the running program whole.
    EXPECT_EQ(SingleInstance::absoluteDocuments({"a.xml", "https://example.org/f.xml"}),
              QStringList({QDir::current().filePath("a.xml"), "https://example.org/f.xml"}));
    QTemporaryDir runtime;
    const QString socket = QDir(runtime.path()).filePath("vellumcast.socket");
    leaveDeadSocket(socket);
    Vellumcast &window = startWindow();
    SingleInstance running(socket);
    ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
    ASSERT_TRUE(running.isListening()) << "the socket of the program that crashed is taken over";
    QObject::connect(&running, &SingleInstance::documentsReceived, controller.get(),
                     &Controller::documentsHandedOver);

    const QString first = QDir(home()).filePath("first.xml");
    const QString second = QDir(home()).filePath("second.xml");
    const QString third = QDir(home()).filePath("third.xml");
    writeFile(first, smallFeed("First"));
    writeFile(second, smallFeed("Second"));
    writeFile(third, smallFeed("Third"));
    EXPECT_EQ(startAnother(socket, {first}), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.document()->entry().localPath() == first; }, 5000));

    // Under a question the documents wait, and open once the question is answered: both join
    // the feed list, and the last is shown.
    QDialog question(window.window());
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    EXPECT_EQ(startAnother(socket, {second, third}), SingleInstance::Role::HandedOver);
    QTest::qWait(600);
    EXPECT_EQ(window.document()->entry().localPath(), first);
    question.close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.document()->entry().localPath() == third; }, 5000));
    QStringList listed;
    for (const QVariantMap &feed : window.currentListOfFeeds())
        listed << feed.value("feedFileName").toString();
    EXPECT_TRUE(listed.contains("second.xml")) << listed.join(' ').toStdString();
}

TEST_F(SecondStartTest, HandedOverDocumentsOpenOneAfterAnother)
{
    startWindow();
    auto witness = std::make_shared<WitnessedAlerts>();
    AlertService::setInstance(witness);
    QTemporaryDir runtime;
    SingleInstance running(QDir(runtime.path()).filePath("vellumcast.socket"));
    ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
    QObject::connect(&running, &SingleInstance::documentsReceived, controller.get(),
                     &Controller::documentsHandedOver);
    // A burst of starts, each handing over a file that is not there (each open ends in an
    // alert), then one with a name of a megabyte.
    constexpr int kStarts = 300;
    const QString missing = QDir(home()).filePath("missing-%1.xml");
    const QString huge = QDir(home()).filePath(QString(1000000, 'n'));
    StallWatch stalls;
    std::thread burst([&] {
        for (int i = 0; i < kStarts; ++i)
            SingleInstance(running.socketPath()).start({missing.arg(i)});
        SingleInstance(running.socketPath()).start({huge});
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return witness->alerts().size() > kStarts; }, 60000));
    burst.join();
    // No open ran inside another, and none was lost or overtaken.
    EXPECT_LT(witness->highest - witness->lowest, 16u * 1024u);
    ASSERT_EQ(witness->alerts().size(), kStarts + 1);
    EXPECT_TRUE(witness->alerts()[kStarts - 1].message.contains(missing.arg(kStarts - 1)));
    // The long name is shown cut, without holding the window up.
    EXPECT_LT(stalls.longestMs(), 500);
    EXPECT_LE(witness->statuses.last().size(), 1000);
    EXPECT_TRUE(witness->statuses.last().startsWith(home()));
}

TEST_F(SecondStartTest, AHandOverDuringAnOpenWaitsForIt)
{
    Vellumcast &window = startWindow();
    // Both files are missing: each open ends in an alert, and the second is handed over while
    // the first alert of the open is up. A handed-over open of an edited feed asks to save it
    // before anything is read or put in place; the user's own open is no hand-over, and its
    // alert comes while its feed is being put in place.
    const QString first = QDir(home()).filePath("missing-first.xml");
    const QString second = QDir(home()).filePath("missing-second.xml");
    struct Open
    {
        const char *name;
        bool handedOver, edited;
    };
    for (const auto &[name, handedOver, edited] :
         {Open {"the user's open, in its alert", false, false},
          Open {"a handed-over open, asking to save", true, true}}) {
        auto modal = std::make_shared<WitnessedAlerts>();
        modal->shownForMs = 100;
        AlertService::setInstance(modal);
        const int shown = edited ? 4 : 2;
        for (int i = 0; i < shown; ++i)
            modal->queueAnswer(AlertService::kAlternate); // "Don't Save" to each question
        window.document()->setEdited(edited, true);
        modal->whileShown = [&] { controller->documentsHandedOver({second}); };
        if (handedOver)
            controller->documentsHandedOver({first});
        else
            window.openFeedAtPathWrapper(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modal->alerts().size() == shown; }, 5000)) << name;
        EXPECT_EQ(modal->deepest, 1) << "an open ran inside " << name;
        EXPECT_TRUE(modal->alerts()[shown / 2 - 1].message.contains(first)
                    && modal->alerts()[shown - 1].message.contains(second))
            << name;
    }
}

TEST_F(SecondStartTest, AtMostAQueueOfHandedOverDocumentsWaits)
{
    // The bounds hold across hand-overs: the last document comes alone. A program whose event
    // loop does not turn opens none meanwhile.
    constexpr qsizetype kLong = Controller::kMostWaitingCharacters / 4;
    struct Bound
    {
        int handed;
        qsizetype length;
        int waiting;
    };
    for (const auto &[handed, length, waiting] :
         {Bound {Controller::kMostWaiting, 20, Controller::kMostWaiting},
          {Controller::kMostWaiting + 1, 20, Controller::kMostWaiting},
          {4, kLong, 4},
          {5, kLong, 4}}) {
        Controller running;
        QStringList documents;
        for (int i = 0; i < handed; ++i)
            documents << QStringLiteral("/f/%1.xml").arg(i).leftJustified(length, 'x');
        capturedWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        running.documentsHandedOver(documents.first(handed - 1));
        running.documentsHandedOver(documents.sliced(handed - 1));
        qInstallMessageHandler(previous);
        // The later ones are dropped, and the log says so.
        EXPECT_TRUE(running.handedOverWaiting() == documents.first(waiting)
                    && capturedWarnings.size() == (handed > waiting ? 1 : 0))
            << handed << " handed over, " << running.handedOverWaiting().size() << " wait, "
            << capturedWarnings.join('\n').toStdString();
    }
}

TEST_F(SecondStartTest, TheSocketLivesInAFolderOnlyTheUserCanEnter)
{
    const QString runtime = home() + "/runtime", open = home() + "/open", link = home() + "/link";
    QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkdir(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    QFile::link(runtime, link);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + "/vellumcast-sockets";
    // The runtime folder when it is the user's alone, else one of the program's own: never one
    // whose name anybody can work out in a folder anybody can write to.
    for (const auto &[given, expected] :
         {std::pair {QString(), own}, {open, own}, {link, own}, {runtime, runtime}}) {
        qputenv("XDG_RUNTIME_DIR", given.toUtf8());
        const QString folder = QFileInfo(SingleInstance::defaultSocketPath()).path();
        struct stat made
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(folder).constData(), &made), 0);
        EXPECT_TRUE(folder == expected && S_ISDIR(made.st_mode) && (made.st_mode & 0777) == 0700)
            << folder.toStdString() << " for " << given.toStdString();
    }
    qputenv("XDG_RUNTIME_DIR", saved);

    // A folder others can enter, a link or another user's folder turns the guard off: the start
    // runs on its own and says why, rather than listen or hand over where others reach it.
    const QString others = home() + "/others";
    QDir().mkdir(others, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool theirs = ::chown(QFile::encodeName(others).constData(), 65534, 65534) == 0;
    for (const QString &folder : {open, link, theirs ? others : open}) {
        SingleInstance start(folder + "/vellumcast.socket");
        QString problem;
        EXPECT_EQ(start.start({}, &problem), SingleInstance::Role::Primary);
        EXPECT_FALSE(start.isListening() || problem.isEmpty()) << folder.toStdString();
    }
}

TEST_F(SecondStartTest, AStartHandsNothingToAProgramOfAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "taking another user's identity needs root";
    }
    QTemporaryDir runtime;
    const QString socket = QDir(runtime.path()).filePath("vellumcast.socket");
    const sockaddr_un address = addressOf(socket);
    int heard[2];
    ASSERT_EQ(::pipe(heard), 0);
    // It listens as "nobody" where the start looks, and takes whatever it is handed.
    const pid_t other = spawn([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
            || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(heard[1], "+", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char message[4096];
        const ssize_t length = ::read(peer, message, sizeof(message));
        (void)!::write(heard[1], message, size_t(std::max<ssize_t>(length, 0)));
        (void)!::write(peer, "y", 1);
    });
    ::close(heard[1]);
    char listening = 0;
    ASSERT_EQ(::read(heard[0], &listening, 1), 1);

    SingleInstance start(socket);
    EXPECT_EQ(start.start({"https://alice:secret@example.org/private.xml"}),
              SingleInstance::Role::Primary);
    EXPECT_TRUE(start.isListening()) << "the start runs as the first program";
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    char taken[4096];
    EXPECT_EQ(::read(heard[0], taken, sizeof(taken)), 0) << "the other user's program was handed "
                                                            "the documents";
    ::close(heard[0]);
}

TEST_F(SecondStartTest, TheOldestOfTooManyStartsHeldIsLetGo)
{
    // Silent starts, then one that speaks: one silent start more than the program holds with
    // it lets the oldest go, and only that one.
    for (const int silent :
         {SingleInstance::kMostConnections - 1, SingleInstance::kMostConnections}) {
        QTemporaryDir runtime;
        SingleInstance running(QDir(runtime.path()).filePath("vellumcast.socket"));
        ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
        const sockaddr_un address = addressOf(running.socketPath());
        std::vector<int> held;
        for (int i = 0; i < silent; ++i) {
            held.push_back(::socket(AF_UNIX, SOCK_STREAM, 0));
            ASSERT_EQ(::connect(held.back(), reinterpret_cast<const sockaddr *>(&address),
                                sizeof(address)),
                      0);
        }
        EXPECT_EQ(startAnother(running.socketPath(), {}), SingleInstance::Role::HandedOver);
        QList<int> letGo;
        for (int i = 0; i < silent; ++i) {
            if (dropped(held[size_t(i)]))
                letGo << i;
            ::close(held[size_t(i)]);
        }
        EXPECT_EQ(letGo, silent < SingleInstance::kMostConnections ? QList<int>() : QList<int> {0})
            << silent << " silent starts";
    }
}

TEST_F(SecondStartTest, StartsThatSayNothingOrAskTooMuchCannotTakeTheGuardAway)
{
    QTemporaryDir runtime;
    SingleInstance running(QDir(runtime.path()).filePath("vellumcast.socket"));
    ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
    QList<QStringList> received;
    QObject::connect(&running, &SingleInstance::documentsReceived,
                     [&](const QStringList &documents) { received << documents; });
    // Hundreds of connections that never say anything, with fewer descriptors to spare than the
    // program holds connections; they stay open, and a start that speaks comes after them.
    int done[2];
    ASSERT_EQ(::pipe2(done, O_NONBLOCK), 0);
    const sockaddr_un address = addressOf(running.socketPath());
    // What a start says: the length of what follows, then each document ended by a zero byte.
    const QByteArray heard("\0\0\0\x0d/f/heard.xml\0", 17);
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System).size() + 12;
    ::setrlimit(RLIMIT_NOFILE, &tight);
    const pid_t silent = spawn([&] {
        ::setrlimit(RLIMIT_NOFILE, &saved);
        for (int i = 0; i <= 400; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            (void)!::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
            if (i == 400)
                (void)!::write(fd, heard.constData(), size_t(heard.size()));
        }
        (void)!::write(done[1], "+", 1);
    });
    char connected = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::read(done[0], &connected, 1) == 1; }, 30000));
    // Out of descriptors, the program lets the oldest starts go rather than make the new one
    // wait for theirs to time out.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return received.value(0) == QStringList {"/f/heard.xml"}; }, 1000));
    received.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::kill(silent, SIGKILL);
    ::waitpid(silent, nullptr, 0);
    ::close(done[0]);
    ::close(done[1]);

    // The guard holds; a start naming thousands of documents opens the first few hundred.
    EXPECT_TRUE(running.isListening() && QFileInfo::exists(running.socketPath()));
    QStringList many;
    for (int i = 0; i < 50000; ++i)
        many << QStringLiteral("/f/%1.xml").arg(i);
    EXPECT_EQ(startAnother(running.socketPath(), many), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_TRUE(received.value(0) == many.first(SingleInstance::kMostDocuments))
        << received.value(0).size() << " documents";
}
