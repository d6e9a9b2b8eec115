// The guard that keeps one program per settings file, against other processes: its socket lives
// in a folder of the user's own, a start hands nothing to a program of another user, one message
// asks for a bounded number of documents, and connections that say nothing cannot take the guard
// away. The other side of each socket is a real process of its own.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy_n(name.constData(), std::min<size_t>(name.size(), sizeof(address.sun_path) - 1),
                address.sun_path);
    return address;
}

int connectTo(const sockaddr_un &address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A process of its own that runs `body` (system calls only: it is a fork of a threaded program).
template<typename Body>
pid_t spawn(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    return child;
}

void finish(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Answers events until a byte can be read from `fd`.
bool awaitByte(int fd, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        pollfd ready {fd, POLLIN, 0};
        char byte = 0;
        if (::poll(&ready, 1, 0) > 0)
            return ::read(fd, &byte, 1) == 1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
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

class EnvironmentVariable
{
public:
    explicit EnvironmentVariable(const char *name) : m_name(name), m_saved(qgetenv(name))
    {
        m_was = qEnvironmentVariableIsSet(name);
    }
    ~EnvironmentVariable()
    {
        if (m_was)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_was = false;
};
} // namespace

TEST(SingleInstanceTest, TheSocketLivesInAFolderOfTheUsersOwn)
{
    QTemporaryDir home;
    const EnvironmentVariable savedHome("HOME"), savedCache("XDG_CACHE_HOME"),
        savedRuntime("XDG_RUNTIME_DIR");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CACHE_HOME");
    const QString runtime = home.filePath("runtime"), open = home.filePath("open"),
                  link = home.filePath("link");
    QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkdir(open);
    QFile::link(runtime, link);
    const QString own
        = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
              .filePath("vellumcast-sockets");
    // The runtime folder when it is the user's alone, else one of the program's own: never one
    // whose name anybody can work out in a folder everybody can write to.
    const struct
    {
        QString runtime; // empty: not set
        QString expected;
    } cases[] = {{QString(), own}, {open, own}, {link, own}, {runtime, runtime}};
    for (const auto &use : cases) {
        if (use.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", use.runtime.toUtf8());
        const QString folder = QFileInfo(SingleInstance::defaultSocketPath()).path();
        EXPECT_EQ(folder, use.expected) << "XDG_RUNTIME_DIR=" << use.runtime.toStdString();
        struct stat status {};
        EXPECT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder.toStdString();
    }

    // A socket folder others can enter, or that is a link, turns the guard off: the start runs
    // on its own and says why, rather than listen or hand over where others can reach.
    const QString others = home.filePath("others");
    QDir().mkdir(others, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool root = ::geteuid() == 0;
    if (root) {
        EXPECT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }
    for (const QString &folder : {open, link, root ? others : open}) {
        SingleInstance start(QDir(folder).filePath("vellumcast.socket"));
        QString problem;
        EXPECT_EQ(start.start({}, &problem), SingleInstance::Role::Primary);
        EXPECT_FALSE(start.isListening()) << folder.toStdString();
        EXPECT_FALSE(problem.isEmpty()) << folder.toStdString();
    }
    SingleInstance good(QDir(runtime).filePath("vellumcast.socket"));
    EXPECT_EQ(good.start({}), SingleInstance::Role::Primary);
    EXPECT_TRUE(good.isListening());
}

TEST(SingleInstanceTest, AStartHandsNothingToAProgramOfAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "taking another user's identity needs root";
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("vellumcast.socket");
    const sockaddr_un address = addressOf(path);
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    // It listens as "nobody" where the start looks, and takes whatever it is handed.
    const pid_t other = spawn([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
            || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char message[4096];
        const ssize_t length = ::read(peer, message, sizeof(message));
        if (length > 0)
            (void)!::write(heard[1], message, size_t(length));
        (void)!::write(peer, "y", 1);
    });
    ::close(ready[1]);
    ::close(heard[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    SingleInstance start(path);
    const SingleInstance::Role role = start.start({"https://alice:secret@example.org/private.xml"});
    finish(other);
    QByteArray taken;
    char chunk[4096];
    for (ssize_t length; (length = ::read(heard[0], chunk, sizeof(chunk))) > 0;)
        taken.append(chunk, length);
    ::close(ready[0]);
    ::close(heard[0]);
    EXPECT_TRUE(taken.isEmpty()) << taken.toStdString();
    EXPECT_EQ(role, SingleInstance::Role::Primary);
    EXPECT_TRUE(start.isListening()) << "the start runs as the first program";
}

TEST(SingleInstanceTest, OneMessageOpensAFewHundredDocumentsAtMost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("vellumcast.socket");
    SingleInstance running(path);
    ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
    QList<QStringList> received;
    QObject::connect(&running, &SingleInstance::documentsReceived,
                     [&](const QStringList &documents) { received << documents; });
    QStringList many;
    for (int i = 0; i < 50000; ++i)
        many << QStringLiteral("/f/%1.xml").arg(i);
    EXPECT_EQ(startAnother(path, many), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_TRUE(received.first() == many.first(SingleInstance::kMostDocuments))
        << received.first().size() << " documents";
}

TEST(SingleInstanceTest, ConnectionsThatSayNothingCannotTakeTheGuardAway)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("vellumcast.socket");
    SingleInstance running(path);
    ASSERT_EQ(running.start({}), SingleInstance::Role::Primary);
    QStringList received;
    QObject::connect(&running, &SingleInstance::documentsReceived,
                     [&](const QStringList &documents) { received << documents; });

    int go[2], ready[2], hold[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const sockaddr_un address = addressOf(path);
    const pid_t silent = spawn([&] {
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
        for (int i = 0; i < 400; ++i)
            connectTo(address);
        (void)!::write(ready[1], "r", 1);
        (void)!::read(hold[0], &byte, 1);
    });
    // The running program gets few descriptors to spare, fewer than the connections it holds.
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()
                    + 12;
    ::setrlimit(RLIMIT_NOFILE, &tight);
    (void)!::write(go[1], "g", 1);
    const bool connected = awaitByte(ready[0], 30000);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(connected);

    EXPECT_TRUE(running.isListening());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(startAnother(path, {"/feeds/later.xml"}), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == QStringList {"/feeds/later.xml"}; }, 5000));
    finish(silent);
    for (int fd : {go[0], go[1], ready[0], ready[1], hold[0], hold[1]})
        ::close(fd);
}
