// The site editor's online-disk page: the server address and default account it keeps in the
// settings and the secret service, the checks on Done, and a site made there that browses and
// publishes to a WebDAV server on the loopback.
#include "BrowserTestSupport.h"
#include "PublishWindowFixture.h"
#include "platform/PasswordStore.h"
#include "publish/DMMemberAccount.h"
#include "publish/VLXBrowseBase.h"
#include "ui/VLXMatrix.h"
#include "ui/vlxDisclosureButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace PublishTestSupport;

const QString kMember = QStringLiteral("disk-setup");
const QString kPassword = QStringLiteral("disk pass");

// A secret service that refuses to store anything.
class RefusingStore : public PasswordStore
{
public:
    bool readPassword(const QString &, const QString &, QString *password, QString *) override
    {
        password->clear();
        return false;
    }
    bool writePassword(const QString &, const QString &, const QString &, QString *error) override
    {
        ++writes;
        *error = QStringLiteral("The password could not be stored in the secret service: locked");
        return false;
    }
    int writes = 0;
};

class editSiteDiskTest : public PublishWindowFixture
{
protected:
    void TearDown() override
    {
        PasswordStore::setInstance(nullptr);
        PublishWindowFixture::TearDown();
    }

    // The site editor's controls, found in its window as the user sees them: the editor the
    // sheet makes is its own.
    static QDialog *editorWindow()
    {
        QDialog *window = ModalScript::active(QStringLiteral("editWindow"));
        EXPECT_TRUE(window);
        return window;
    }
    template<typename T = QLineEdit> static T *control(QDialog *window, const char *name)
    {
        T *found = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    template<typename T = QLineEdit> static T *control(editSite &e, const char *name)
    {
        return control<T>(e.editWindow(), name);
    }
    static void chooseDisk(QDialog *window)
    {
        auto *type = control<QComboBox>(window, "siteType");
        type->setCurrentIndex(2);
        emit type->activated(2);
    }
    static void chooseDisk(editSite &e) { chooseDisk(e.editWindow()); }
    static void pressDone(QDialog *window) { control<QPushButton>(window, "doneButton")->click(); }
    static void pressDone(editSite &e) { pressDone(e.editWindow()); }
    static QAbstractButton *defaultRow(editSite &e)
    {
        return control<VLXMatrix>(e, "dmDefaultAccount")->cellWithTag(0);
    }
    int runEditor(editSite &e, const std::function<void(editSite &)> &script)
    {
        ModalScript::whenShown(QStringLiteral("editWindow"), [&] { script(e); });
        return e.edit();
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const Alert &alert : alerts->alerts())
            texts << alert.title + u'|' + alert.message;
        return texts;
    }

    // Makes a disk site through the sheet's New Site button against the WebDAV server: picks
    // the feed folder with the browser (making it there), sends enclosures to a folder below it,
    // publishes the feed, its image and an enclosure, and checks what arrived.
    // Tests run side by side share the secret service: each uses a member of its own.
    void makeSiteAndPublish(bool defaultAccount, const QString &member);

    LocalServer dav;
};

TEST_F(editSiteDiskTest, TheServerAddressMustBeAnHttpAddressWithAHostAndNothingSecret)
{
    for (const char *usable :
         {"https://dav.example.com/", "http://127.0.0.1:8080/dav",
          "https://dav.example.com/members/%@/", "  HTTPS://Dav.example.com  "})
        EXPECT_EQ(DMMemberAccount::serverURLProblem(QLatin1String(usable)), QString()) << usable;

    const struct
    {
        const char *address;
        const char *said;
    } refused[] = {
        {"", "You must enter the address of the disk's server"},
        {"   ", "You must enter the address of the disk's server"},
        {"dav.example.com", "must begin with https:// (or http://)"},
        {"ftp://dav.example.com/", "must begin with https:// (or http://)"},
        {"webdav://dav.example.com/", "must begin with https:// (or http://)"},
        {"https://", "names no server: a host name must follow https://"},
        {"http:///dav", "names no server: a host name must follow http://"},
        {"https://me:secret@dav.example.com/", "must not hold a user name or password"},
        {"https://me@dav.example.com/", "must not hold a user name or password"},
        {"https://dav.example.com/?folder=1", "cannot hold a query (?) or a fragment (#)"},
        {"https://dav.example.com/#top", "cannot hold a query (?) or a fragment (#)"},
        {"https://dav.example.com:99999/", "is not a valid web address"},
        {"https://dav example.com/", "is not a valid web address"},
    };
    for (const auto &[address, said] : refused) {
        const QString problem = DMMemberAccount::serverURLProblem(QLatin1String(address));
        EXPECT_TRUE(problem.contains(QLatin1String(said)))
            << address << ": " << problem.toStdString();
    }
}

TEST_F(editSiteDiskTest, DoneSaysWhatIsWrongWithTheAddressAndStoresItWithTheDefaultAccount)
{
    auto refusing = std::make_shared<RefusingStore>();
    PasswordStore::setInstance(refusing);
    editSite first;
    const int code = runEditor(first, [](editSite &e) {
        chooseDisk(e);
        control(e, "siteName")->setText(QStringLiteral("Disk"));
        EXPECT_EQ(control(e, "dmServer")->text(), QString());
        pressDone(e);
        control(e, "dmServer")->setText(QStringLiteral("dav.example.com/pod"));
        pressDone(e);
        control(e, "dmServer")->setText(QStringLiteral("https://pod:secret@dav.example.com/"));
        pressDone(e);
        // The dialog stayed open through each; a good address is accepted.
        control(e, "dmServer")->setText(QStringLiteral(" https://dav.example.com/%@/ "));
        QTest::keyClicks(control(e, "dmSystemUsername"), QStringLiteral("podcaster"));
        control(e, "dmSystemPassword")->setText(QStringLiteral("typed"));
        pressDone(e);
    });
    ASSERT_EQ(code, 1);
    const QStringList said = alertTexts();
    ASSERT_EQ(said.size(), 4) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.at(0),
              QStringLiteral("Missing Information|You must enter the address of the disk's server, "
                             "such as https://dav.example.com/."));
    EXPECT_EQ(said.at(1),
              QStringLiteral("Invalid Server Address|The disk's server address "
                             "\"dav.example.com/pod\" must begin with https:// (or "
                             "http://), such as https://dav.example.com/."));
    EXPECT_TRUE(said.at(2).startsWith(QStringLiteral("Invalid Server Address|")));
    EXPECT_FALSE(said.at(2).contains(u"secret"));
    // The secret service refused the default account's password: that account is then useless,
    // and the user is told so; the site is still made.
    EXPECT_TRUE(said.at(3).startsWith(QStringLiteral("Password Not Stored|")));
    EXPECT_TRUE(said.at(3).contains(u"locked."));
    EXPECT_TRUE(said.at(3).contains(u"The default account cannot publish without it"));
    EXPECT_EQ(refusing->writes, 1);

    const VLXSite &site = *first.site();
    EXPECT_EQ(site.type(), 2);
    EXPECT_EQ(site.dmAccount(), 0); // the default account, chosen as its name was typed
    EXPECT_EQ(DMMemberAccount::serverURL(), QStringLiteral("https://dav.example.com/%@/"));
    EXPECT_EQ(DMMemberAccount::systemAccountName(), QStringLiteral("podcaster"));
    // Nothing secret went into the settings file.
    for (const QString &key : VLXPreferences::sharedInstance().store().keys())
        EXPECT_FALSE(
            VLXPreferences::sharedInstance().store().string(key).value_or(QString()).contains(
                u"typed"))
            << key.toStdString();

    // The next disk site shows what was stored; a name left unchanged writes nothing.
    alerts->clear();
    editSite second;
    runEditor(second, [](editSite &e) {
        chooseDisk(e);
        EXPECT_EQ(control(e, "dmServer")->text(), QStringLiteral("https://dav.example.com/%@/"));
        EXPECT_EQ(control(e, "dmSystemUsername")->text(), QStringLiteral("podcaster"));
        EXPECT_EQ(defaultRow(e)->text(),
                  QStringLiteral("Use the default .Mac Account (podcaster)"));
        EXPECT_TRUE(defaultRow(e)->isEnabled());
        e.cancel();
    });
    EXPECT_EQ(refusing->writes, 1);
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

TEST_F(editSiteDiskTest, TheDefaultRowFollowsTheAccountNameTyped)
{
    editSite e;
    runEditor(e, [](editSite &e) {
        chooseDisk(e);
        auto *accounts = control<VLXMatrix>(e, "dmDefaultAccount");
        EXPECT_FALSE(defaultRow(e)->isEnabled());
        EXPECT_EQ(accounts->selectedTag(), 1);
        // A new site keeps the other member's password in the keyring, as a new FTP site does.
        EXPECT_TRUE(control<QCheckBox>(e, "dmSaveToKeychain")->isChecked());
        QTest::keyClicks(control(e, "dmSystemUsername"), QStringLiteral("pod"));
        // Offered and chosen: the other account's member name was still empty.
        EXPECT_TRUE(defaultRow(e)->isEnabled());
        EXPECT_EQ(defaultRow(e)->text(), QStringLiteral("Use the default .Mac Account (pod)"));
        EXPECT_EQ(accounts->selectedTag(), 0);
        EXPECT_FALSE(control(e, "dmUsername")->isEnabled());
        // Emptied, the row cannot be chosen, and the other account takes over.
        control(e, "dmSystemUsername")->selectAll();
        QTest::keyClick(control(e, "dmSystemUsername"), Qt::Key_Delete);
        EXPECT_FALSE(defaultRow(e)->isEnabled());
        EXPECT_EQ(accounts->selectedTag(), 1);
        EXPECT_TRUE(control(e, "dmUsername")->isEnabled());
        // With another member already named, a default account typed does not take its place.
        control(e, "dmUsername")->setText(QStringLiteral("someone"));
        QTest::keyClicks(control(e, "dmSystemUsername"), QStringLiteral("pod"));
        EXPECT_TRUE(defaultRow(e)->isEnabled());
        EXPECT_EQ(accounts->selectedTag(), 1);
        e.cancel();
    });
}

void editSiteDiskTest::makeSiteAndPublish(bool defaultAccount, const QString &member)
{
    ASSERT_TRUE(QDir(remote.path()).mkpath(QStringLiteral("Sites/existing")));
    ASSERT_TRUE(startWebDAV(dav, remote.path(), member, kPassword))
        << dav.errorString().toStdString();
    PublishDialogs::setFolderBrowserFactory(&VLXBrowseBase::browserForRequest);
    addEnclosure(QStringLiteral("episode.mp3"), 70000);
    QImage picture(QSize(16, 16), QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    window.setFeedImage(picture);
    window.setInitialFilename(QStringLiteral("show.xml"));
    window.setInitialImageFilename(QStringLiteral("logo.png"));
    const QString address = dav.url(QStringLiteral("http"));

    const auto fillIn = [&] {
        QDialog *e = editorWindow();
        ASSERT_TRUE(e);
        chooseDisk(e);
        control(e, "siteName")->setText(QStringLiteral("My Disk"));
        control(e, "dmServer")->setText(address);
        if (defaultAccount) {
            QTest::keyClicks(control(e, "dmSystemUsername"), member);
            control(e, "dmSystemPassword")->setText(kPassword);
        } else {
            control(e, "dmUsername")->setText(member);
            control(e, "dmPassword")->setText(kPassword);
            control<QCheckBox>(e, "dmSaveToKeychain")->setChecked(false);
        }
        EXPECT_EQ(control<VLXMatrix>(e, "dmDefaultAccount")->selectedTag(), defaultAccount ? 0 : 1);

        // The browser opens on what is typed, lists "Sites", makes a folder and picks it.
        ModalScript::whenShown(QStringLiteral("browseWindow"), [&] {
            VLXBrowseBase *browser = VLXBrowseBase::browserOfWindow(
                ModalScript::active(QStringLiteral("browseWindow")));
            ASSERT_TRUE(browser);
            ASSERT_TRUE(
                waitUntil([&] { return browser->historyTitles() == QStringList {"Sites"}; }));
            EXPECT_EQ(browser->browseWindow()->windowTitle(),
                      QStringLiteral("Browse %1's iDisk").arg(member));
            EXPECT_EQ(BrowserTestSupport::names(*browser), QStringList {"existing"});
            browser->outlet<QLineEdit>(QStringLiteral("browseNewFolderName"))
                ->setText(QStringLiteral("pod"));
            BrowserTestSupport::click(*browser, "browseNewFolder");
            ASSERT_TRUE(waitUntil([&] {
                return BrowserTestSupport::names(*browser) == QStringList({"existing", "pod"});
            }));
            BrowserTestSupport::selectRow(*browser, QStringLiteral("pod"));
            BrowserTestSupport::click(*browser, "browseAccept");
        });
        control<QPushButton>(e, "dmFeedBrowse")->click();
        EXPECT_EQ(control(e, "dmFeedPath")->text(), QStringLiteral("pod"));
        EXPECT_TRUE(QFileInfo(remote.filePath(QStringLiteral("Sites/pod"))).isDir());

        control<vlxDisclosureButton>(e, "dmEnclosureDisclosure")->click();
        control<QCheckBox>(e, "dmEnclosureSameAsXML")->click();
        control(e, "dmEnclosurePath")->setText(QStringLiteral("pod/media"));
        pressDone(e);
    };

    runSheet([&] {
        ModalScript::whenShown(QStringLiteral("editWindow"), fillIn);
        button(QStringLiteral("newSite"))->click();
        EXPECT_EQ(outlet<QComboBox>(QStringLiteral("publishSites"))->currentText(),
                  QStringLiteral("My Disk"));
        if (!defaultAccount)
            window.setText(Field::Password, kPassword);
        ASSERT_TRUE(publish());
        EXPECT_EQ(outlet<QLabel>(QStringLiteral("statusText"))->text(),
                  QStringLiteral("All 3 files published successfully"))
            << publisher.transferLog().toStdString();
        close();
    });
    EXPECT_TRUE(alerts->alerts().isEmpty()) << alertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(readFile(remote.filePath(QStringLiteral("Sites/pod/show.xml")))
                    .contains("<title>The Show</title>"));
    EXPECT_TRUE(
        readFile(remote.filePath(QStringLiteral("Sites/pod/logo.png"))).startsWith("\x89PNG"));
    EXPECT_EQ(readFile(remote.filePath(QStringLiteral("Sites/pod/media/episode.mp3"))),
              readFile(local.filePath(QStringLiteral("episode.mp3"))));
    EXPECT_EQ(DMMemberAccount::serverURL(), address);
}

TEST_F(editSiteDiskTest, ASiteWithTheDefaultAccountMadeInTheEditorBrowsesAndPublishes)
{
    if (!PasswordStore::sessionBusAvailable())
        GTEST_SKIP() << "the default account's password needs a secret service";
    const QString member = QStringLiteral("disk-default");
    makeSiteAndPublish(true, member);
    // The password is where the account is read from, never in the settings.
    EXPECT_EQ(DMMemberAccount::systemAccountName(), member);
    EXPECT_EQ(DMMemberAccount::systemAccountPassword(member), kPassword);

    // A site of the same member as another account, its password not kept, clears its own
    // item only: the default account still publishes.
    editSite other;
    const int code = runEditor(other, [&](editSite &e) {
        chooseDisk(e);
        control(e, "siteName")->setText(QStringLiteral("Same Member"));
        control<VLXMatrix>(e, "dmDefaultAccount")->setStateOfTag(1, 1);
        e.dmChangeAccountAction();
        control(e, "dmUsername")->setText(member);
        control(e, "dmPassword")->setText(QStringLiteral("other"));
        control<QCheckBox>(e, "dmSaveToKeychain")->setChecked(false);
        pressDone(e);
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(DMMemberAccount::systemAccountPassword(member), kPassword);
    PasswordStore::instance().deletePassword(DMMemberAccount::kSystemAccountService, member);
    PasswordStore::instance().deletePassword(VLXSite::kDotMacService, member);
}

TEST_F(editSiteDiskTest, ASiteWithAnotherAccountMadeInTheEditorBrowsesAndPublishes)
{
    makeSiteAndPublish(false, QStringLiteral("disk-other"));
    EXPECT_EQ(DMMemberAccount::systemAccountName(), QString());
}

TEST_F(editSiteDiskTest, BrowsingSaysWhyTheDiskCannotBeBrowsed)
{
    ASSERT_TRUE(startWebDAV(dav, remote.path(), kMember, kPassword))
        << dav.errorString().toStdString();
    PublishDialogs::setFolderBrowserFactory(&VLXBrowseBase::browserForRequest);
    editSite e;
    runEditor(e, [&](editSite &e) {
        chooseDisk(e);
        control(e, "dmUsername")->setText(kMember);
        control(e, "dmPassword")->setText(QStringLiteral("wrong"));
        auto *browse = control<QPushButton>(e, "dmFeedBrowse");
        control(e, "dmServer")->setText(QStringLiteral("dav.example.com"));
        browse->click();
        control(e, "dmServer")->setText(dav.url(QStringLiteral("http")));
        browse->click();
        e.cancel();
    });
    EXPECT_EQ(
        alertTexts(),
        (QStringList {QStringLiteral("Invalid Server Address|The disk's server address "
                                     "\"dav.example.com\" must begin with https:// (or "
                                     "http://), such as https://dav.example.com/."),
                      QStringLiteral("The Disk Cannot Be Browsed|Invalid username/password")}));
    // Cancelled: nothing was stored.
    EXPECT_EQ(DMMemberAccount::serverURL(), QString());
}

} // namespace
