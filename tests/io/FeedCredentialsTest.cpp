// User names and passwords in a feed's address stay out of what is stored and shown, and come
// back from the secret store for the fetch.
#include "io/FeedCredentials.h"

#include "common/LocalServer.h"
#include "io/CURLHandle.h"
#include "platform/PasswordStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

TEST(FeedCredentials, AddressesAreShownAndKeptWithoutThem)
{
    const QUrl address(QStringLiteral("http://user:s3cret@example.org:8080/feed.xml?x=1"));
    EXPECT_TRUE(FeedCredentials::hasCredentials(address));
    EXPECT_EQ(FeedCredentials::displayString(address),
              QStringLiteral("http://example.org:8080/feed.xml?x=1"));
    EXPECT_FALSE(FeedCredentials::hasCredentials(FeedCredentials::withoutCredentials(address)));
    EXPECT_FALSE(FeedCredentials::hasCredentials(QUrl(QStringLiteral("https://example.org/"))));
    // Free text: a status line, an error message. Only the credentials go.
    EXPECT_EQ(FeedCredentials::scrubbed(
                  QStringLiteral("(untitled) feed://me@host/a and http://u:p@ss@host/b?c@d")),
              QStringLiteral("(untitled) feed://host/a and http://host/b?c@d"));
    const QString plain = QStringLiteral("mailto:someone@example.org, http://host/path@v2");
    EXPECT_EQ(FeedCredentials::scrubbed(plain), plain);
}

class FeedCredentialsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PasswordStore::sessionBusAvailable())
            GTEST_SKIP() << "no D-Bus session: run through scripts/test, which starts a private "
                            "secret service";
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    void TearDown() override { FeedCredentials::forget(identifier); }

    QString identifier;
};

TEST_F(FeedCredentialsStoreTest, KeptCredentialsComeBackForTheFetch)
{
    LocalServer server;
    ASSERT_TRUE(server.startScript(QStringLiteral("http_server.py")))
        << server.errorString().toStdString();
    QUrl typed(server.url(QStringLiteral("http"), QStringLiteral("/echo")));
    typed.setUserName(QStringLiteral("reader"));
    typed.setPassword(QStringLiteral("s\u00ebcret:@/ 1"));
    QString error;
    ASSERT_TRUE(FeedCredentials::remember(identifier, typed, &error)) << error.toStdString();

    const QUrl stored = FeedCredentials::withoutCredentials(typed);
    const QUrl fetched = FeedCredentials::withRemembered(identifier, stored);
    EXPECT_EQ(fetched.userName(), QStringLiteral("reader"));
    EXPECT_EQ(fetched.password(), QStringLiteral("s\u00ebcret:@/ 1"));
    CURLHandle::curlHelloSignature(CURLHandle::defaultSignature(), true);
    auto handle = CURLHandle::create(fetched);
    const auto body = handle->loadInForeground();
    CURLHandle::curlGoodbye();
    ASSERT_TRUE(body) << handle->curlError().toStdString();
    const QString authorization = QJsonDocument::fromJson(*body)
                                      .object()
                                      .value(QStringLiteral("headers"))
                                      .toObject()
                                      .value(QStringLiteral("authorization"))
                                      .toString();
    EXPECT_EQ(authorization, QStringLiteral("Basic ")
                                 + QString::fromLatin1(
                                     QStringLiteral("reader:s\u00ebcret:@/ 1").toUtf8().toBase64()));

    // Forgotten with the feed: the address stays as it was stored.
    FeedCredentials::forget(identifier);
    EXPECT_EQ(FeedCredentials::withRemembered(identifier, stored), stored);
}

} // namespace
