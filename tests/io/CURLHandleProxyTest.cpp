// Proxies from the environment, through a real tinyproxy on the loopback.
#include "common/LocalServer.h"
#include "io/CURLHandle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *const kProxyVariables[]
    = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy",
       "FTP_PROXY",  "all_proxy",  "ALL_PROXY",   "no_proxy",    "NO_PROXY"};

class CURLHandleProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : kProxyVariables)
            qunsetenv(name);
        CURLHandle::curlHelloSignature(CURLHandle::defaultSignature(), true);
        ASSERT_TRUE(web.startScript(QStringLiteral("http_server.py")))
            << web.errorString().toStdString();
        startProxy();
    }

    void TearDown() override
    {
        CURLHandle::setAllowsProxy(true);
        CURLHandle::setProxyUserIDAndPassword(QString());
        CURLHandle::curlGoodbye();
        for (const char *name : kProxyVariables)
            qunsetenv(name);
    }

    void startProxy(const QString &extraConfiguration = QString())
    {
        // tinyproxy needs its port in its configuration; a port taken in between is retried.
        for (int attempt = 0; attempt < 5 && !proxy.isRunning(); ++attempt) {
            const quint16 port = LocalServer::freePort();
            const QString config = proxy.workDir() + QStringLiteral("/tinyproxy.conf");
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogFile \"%2\"\n"
                                      "LogLevel Info\nMaxClients 20\nAllow 127.0.0.1\n")
                           .arg(port)
                           .arg(proxy.logFilePath())
                           .toUtf8()
                       + extraConfiguration.toUtf8());
            file.close();
            proxy.startProgram(QStringLiteral("tinyproxy"),
                               {QStringLiteral("-d"), QStringLiteral("-c"), config}, port);
        }
        ASSERT_TRUE(proxy.isRunning()) << proxy.errorString().toStdString();
    }

    QString proxyAddress() const { return proxy.url(QStringLiteral("http"), QString()); }

    std::optional<QByteArray> load(const QString &path)
    {
        auto h = CURLHandle::create(QUrl(web.url(QStringLiteral("http"), path)));
        return h->loadInForeground();
    }

    bool proxied(const QString &path) const
    {
        return proxy.log().contains(
            QStringLiteral("GET %1 ").arg(web.url(QStringLiteral("http"), path)));
    }

    LocalServer web;
    LocalServer proxy;
};

TEST_F(CURLHandleProxyTest, HttpGoesThroughTheProxyNamedInTheEnvironment)
{
    qputenv("http_proxy", proxyAddress().toUtf8());
    ASSERT_EQ(load(QStringLiteral("/ok")), QByteArray("hello world"));
    EXPECT_TRUE(proxied(QStringLiteral("/ok"))) << proxy.log().toStdString();
}

TEST_F(CURLHandleProxyTest, UpperCaseVariablesCountToo)
{
    qputenv("HTTP_PROXY", proxyAddress().toUtf8());
    ASSERT_EQ(load(QStringLiteral("/ok?upper")), QByteArray("hello world"));
    EXPECT_TRUE(proxied(QStringLiteral("/ok?upper"))) << proxy.log().toStdString();
}

TEST_F(CURLHandleProxyTest, ProxiesCanBeSwitchedOff)
{
    qputenv("http_proxy", proxyAddress().toUtf8());
    CURLHandle::setAllowsProxy(false);
    ASSERT_EQ(load(QStringLiteral("/ok?direct")), QByteArray("hello world"));
    EXPECT_FALSE(proxied(QStringLiteral("/ok?direct")));
    EXPECT_FALSE(proxy.log().contains(u"/ok?direct"));
}

TEST_F(CURLHandleProxyTest, OneHandleCanGoDirectWhileTheOthersKeepTheProxy)
{
    qputenv("http_proxy", proxyAddress().toUtf8());
    auto direct
        = CURLHandle::create(QUrl(web.url(QStringLiteral("http"), QStringLiteral("/ok?own"))));
    direct->setUsesProxy(false);
    ASSERT_EQ(direct->loadInForeground(), QByteArray("hello world"));
    EXPECT_FALSE(proxy.log().contains(u"/ok?own"));
    EXPECT_TRUE(CURLHandle::allowsProxy());
    ASSERT_EQ(load(QStringLiteral("/ok?others")), QByteArray("hello world"));
    EXPECT_TRUE(proxied(QStringLiteral("/ok?others"))) << proxy.log().toStdString();
}

TEST_F(CURLHandleProxyTest, OtherSchemesIgnoreTheHttpProxy)
{
    // An https URL with only an http proxy set goes direct (and fails there: nothing speaks TLS
    // on the plain server), never through the proxy.
    qputenv("http_proxy", proxyAddress().toUtf8());
    auto h = CURLHandle::create(QUrl(web.url(QStringLiteral("https"), QStringLiteral("/ok?tls"))));
    EXPECT_FALSE(h->loadInForeground());
    EXPECT_FALSE(proxy.log().contains(u"): CONNECT ")) << proxy.log().toStdString();
}

TEST_F(CURLHandleProxyTest, FtpUsesOnlyTheFtpProxy)
{
    QTemporaryDir root;
    LocalServer ftp;
    ASSERT_TRUE(
        ftp.startScript(QStringLiteral("ftp_server.py"), {QStringLiteral("--root"), root.path()}))
        << ftp.errorString().toStdString();
    const QUrl address(ftp.url(QStringLiteral("ftp"), QStringLiteral("/")));

    qputenv("http_proxy", proxyAddress().toUtf8());
    auto direct = CURLHandle::create(address);
    direct->setUserName(QStringLiteral("user"), QStringLiteral("secret"));
    EXPECT_TRUE(direct->loadInForeground()) << direct->curlError().toStdString();
    EXPECT_FALSE(proxy.log().contains(u"ftp://"));

    // With an FTP proxy named, the request goes there (this proxy does not speak FTP onwards, so
    // the load itself fails; what matters is where it went).
    qputenv("ftp_proxy", proxyAddress().toUtf8());
    auto proxiedFtp = CURLHandle::create(address);
    proxiedFtp->setUserName(QStringLiteral("user"), QStringLiteral("secret"));
    proxiedFtp->loadInForeground();
    EXPECT_TRUE(
        proxy.log().contains(QStringLiteral("ftp://user:secret@127.0.0.1:%1/").arg(ftp.port()))
        || proxy.log().contains(QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.port())))
        << proxy.log().toStdString();
}

TEST_F(CURLHandleProxyTest, HttpsTunnelsThroughItsOwnProxy)
{
    LocalServer tls;
    QString error;
    const auto certificate = LocalServer::makeSelfSignedCertificate(tls.workDir(), &error);
    ASSERT_TRUE(certificate) << error.toStdString();
    ASSERT_TRUE(tls.startScript(QStringLiteral("http_server.py"),
                                {QStringLiteral("--cert"), certificate->certFile,
                                 QStringLiteral("--key"), certificate->keyFile}))
        << tls.errorString().toStdString();
    qputenv("https_proxy", proxyAddress().toUtf8());

    auto h = CURLHandle::create(QUrl(tls.url(QStringLiteral("https"), QStringLiteral("/ok"))));
    h->setStringOrNumberObject(certificate->certFile, CURLOPT_CAINFO);
    ASSERT_EQ(h->loadInForeground(), QByteArray("hello world")) << h->curlError().toStdString();
    EXPECT_TRUE(proxy.log().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(tls.port())))
        << proxy.log().toStdString();
    // The proxy's own answer to the tunnel request is not the response.
    EXPECT_EQ(h->propertyForKey(URLHandle::kHTTPPropertyStatusReasonKey).toString(), u"OK");
    EXPECT_EQ(h->propertyForKey(QStringLiteral("content-length")).toString(), u"11");
}

TEST_F(CURLHandleProxyTest, ProxyCredentialsAreSent)
{
    proxy.stop();
    startProxy(QStringLiteral("BasicAuth someone pw\n"));
    qputenv("http_proxy", proxyAddress().toUtf8());

    auto refused
        = CURLHandle::create(QUrl(web.url(QStringLiteral("http"), QStringLiteral("/echo"))));
    EXPECT_FALSE(refused->loadInForeground());
    EXPECT_EQ(refused->httpCode(), 407);

    CURLHandle::setProxyUserIDAndPassword(QStringLiteral("someone:pw"));
    auto h = CURLHandle::create(QUrl(web.url(QStringLiteral("http"), QStringLiteral("/echo"))));
    const auto body = h->loadInForeground();
    ASSERT_TRUE(body) << h->curlError().toStdString();
    EXPECT_TRUE(proxied(QStringLiteral("/echo")));
}

} // namespace
