// Feeds converted from Atom and RSS 1.0: what RSS 2.0 asks for that the source format did not
// (absolute addresses, contacts written address first, text where Atom carried base64) is made
// while reading, and what the writer makes of it is XML every namespace-aware reader accepts.

#include "FeedReadTest.h"
#include "common/StrictXML.h"
#include "io/FeedLoader.h"
#include "model/VLXImage.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

class ConvertedFeeds : public FeedReadTest
{
protected:
    // Reads a file of tests/data/feeds as a load from address does.
    std::shared_ptr<VLXFeed> loadFrom(const char *name, const QUrl &address)
    {
        FeedLoader::Request request;
        request.bytes = TestSupport::readData(QStringLiteral("feeds/") + QLatin1String(name));
        request.address = address;
        FeedLoader loader(std::move(request));
        const FeedLoader::Result result = loader.run();
        EXPECT_EQ(result.outcome, FeedLoader::Outcome::Loaded);
        return result.feed;
    }
    static void expectWritable(const VLXFeed &converted)
    {
        EXPECT_EQ(StrictXML::problem(converted.buildXML().toUtf8()).toStdString(), "");
    }
    static QString warning(const QString &text)
    {
        return FeedElement::makeEntry(FeedElement::kValidateWarning, text);
    }
};

const QString kAtom
    = u"<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">%1</feed>"_s;

} // namespace

TEST_F(ConvertedFeeds, AtomAddressesResolveAgainstNestedXmlBases)
{
    ASSERT_EQ(open("atom10-xml-base.xml"), 0);
    expectWritable(feed());
    EXPECT_EQ(feed().link(), u"http://based.example.com/shows/lamps/"_s);
    // A relative icon is an address too (unresolved it would not even pass as a URL).
    EXPECT_EQ(feed().image()->URL(), u"http://based.example.com/shows/art/icon.png"_s);
    EXPECT_EQ(feed().image()->link(), feed().link());
    ASSERT_EQ(feed().countOfItems(), 2);

    // The entry's base resolves against the feed's, the source's against the entry's.
    EXPECT_EQ(item(0).link(), u"http://based.example.com/shows/lamps/episode-3.html"_s);
    EXPECT_EQ(item(0).enclosureAttrURL(), u"http://based.example.com/shows/audio/3.mp3"_s);
    EXPECT_EQ(item(0).sourceAttr(), u"http://based.example.com/elsewhere/index.html"_s);

    // An absolute base replaces the one around it; a link's own base counts for its href; an
    // absolute href stays exactly as written, letter case and escapes included.
    EXPECT_EQ(item(1).link(), u"http://mirror.example.net/root-relative.html"_s);
    EXPECT_EQ(item(1).enclosureAttrURL(), u"HTTP://Media.Example.ORG/a%7eb/Track%201.MP3"_s);
}

TEST_F(ConvertedFeeds, RelativeAtomAddressesResolveAgainstTheAddressReadFrom)
{
    // From a file: a file is no base, and the addresses stay as written.
    ASSERT_EQ(open("atom10-relative.xml"), 0);
    EXPECT_EQ(feed().link(), u"/shows/42"_s);
    EXPECT_EQ(item(0).link(), u"episode-3.html"_s);
    EXPECT_EQ(item(0).enclosureAttrURL(), u"media/episode-3.mp3"_s);
    EXPECT_EQ(feed().image()->URL(), u"logo.png"_s); // the logo as written, like the links
    EXPECT_EQ(feed().image()->link(), feed().link());
    expectWritable(feed());
    const auto fromFile
        = loadFrom("atom10-relative.xml",
                   QUrl::fromLocalFile(TestSupport::dataPath(u"feeds/atom10-relative.xml"_s)));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->itemAtIndex(0)->enclosureAttrURL(), u"media/episode-3.mp3"_s);

    // From the web: the address is the base. Its user name and password, which the download
    // needed, never reach the feed, nor does its fragment.
    const auto fetched = loadFrom(
        "atom10-relative.xml",
        QUrl(u"https://reader:s3cret@feeds.example.com/d/atom10-relative.xml?v=2#top"_s));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->link(), u"https://feeds.example.com/shows/42"_s);
    EXPECT_EQ(fetched->image()->URL(), u"https://feeds.example.com/d/logo.png"_s);
    const VLXItems &episode = *fetched->itemAtIndex(0);
    EXPECT_EQ(episode.link(), u"https://feeds.example.com/d/episode-3.html"_s);
    EXPECT_EQ(episode.enclosureAttrURL(), u"https://feeds.example.com/d/media/episode-3.mp3"_s);
    const QString written = fetched->buildXML();
    EXPECT_FALSE(written.contains(u"s3cret"_s));
    EXPECT_TRUE(written.contains(u"<link>https://feeds.example.com/shows/42</link>"_s));
    EXPECT_EQ(StrictXML::problem(written.toUtf8()).toStdString(), "");
}

TEST_F(ConvertedFeeds, RelativeXmlBasesNeedAnAbsoluteBaseAroundThem)
{
    const QString feedText
        = u"<?xml version=\"1.0\"?><feed version=\"0.3\" "
          u"xmlns=\"http://purl.org/atom/ns#\" xml:base=\"shows/\">"
          u"<link href=\"index.html\"/><entry xml:base=\"2/\">"
          u"<link href=\"page.html\"/></entry>"
          u"<entry><link href=\"Folge%201/caf%C3%A9 b\u00E9.html\"/></entry></feed>"_s;
    // Read from a file, a relative base resolves nothing.
    ASSERT_EQ(read(feedText), 0);
    EXPECT_EQ(feed().link(), u"index.html"_s);
    EXPECT_EQ(item(0).link(), u"page.html"_s);
    // Read from the web, the bases resolve in turn against the address (Atom 0.3 as 1.0).
    parser = std::make_unique<VLXParseFeed>();
    parser->setBaseAddress(QUrl(u"http://old.example.com/feeds/atom.xml"_s));
    ASSERT_EQ(parser->parseFeed(feedText, QString(), nullptr), 0);
    EXPECT_EQ(feed().link(), u"http://old.example.com/feeds/shows/index.html"_s);
    EXPECT_EQ(item(0).link(), u"http://old.example.com/feeds/shows/2/page.html"_s);
    // What the document escaped stays escaped; what it did not is escaped as UTF-8.
    EXPECT_EQ(item(1).link(),
              u"http://old.example.com/feeds/shows/Folge%201/caf%C3%A9%20b%C3%A9.html"_s);
}

TEST_F(ConvertedFeeds, Base64ConstructsGiveTheirTextOrAreKeptWithAWarning)
{
    ASSERT_EQ(open("atom10-base64.xml"), 0);
    expectWritable(feed());
    EXPECT_EQ(feed().descriptionElement(), u"Notes über Lampen"_s);
    ASSERT_EQ(feed().countOfItems(), 2);
    // Base64 broken over lines, holding UTF-8 text.
    EXPECT_EQ(item(0).descriptionElement(), u"<p>Grüße aus Köln – “heute”</p>"_s);
    EXPECT_EQ(item(0).parseXMLWarnCount(), 0);
    EXPECT_EQ(item(1).title(), u"Zweite Folge: Öl & Docht"_s);

    // A picture is no text: the summary describes the entry, and the content is left out (RSS
    // 2.0 has no element for it; kept, it would be written as one the item does not know).
    VLXItems &pictured = item(1);
    EXPECT_EQ(pictured.descriptionElement(), u"A lamp drawn in one pixel"_s);
    EXPECT_TRUE(pictured.errorList().contains(
        warning(u"The <content> element of type \"image/png\" holds no text; it was left out"_s)));
    EXPECT_EQ(pictured.parseXMLWarnCount(), 1);
    EXPECT_FALSE(feed().buildXML().contains(u"iVBORw0KGgo"_s));
}

TEST_F(ConvertedFeeds, OnlyMediaTypesThatAreNeitherTextNorXMLCarryBase64)
{
    ASSERT_EQ(
        read(kAtom.arg(
            u"<title type=\"Application/Octet-Stream; name=t\">VGl0bGU=</title>"
            u"<entry><title type=\"text/plain\">VGl0bGU=</title>"
            u"<content type=\"application/xhtml+xml\"><p xmlns=\"urn:x\">x</p></content></entry>"
            u"<entry><title>Broken</title><content type=\"audio/mpeg\">not "
            u"base64!</content></entry>"
            u"<entry><title>Controls</title><summary type=\"application/x-data\">YQBi</summary></entry>"_s)),
        0);
    EXPECT_EQ(feed().title(), u"Title"_s); // the type's parameters and letter case do not matter
    ASSERT_EQ(feed().countOfItems(), 3);
    EXPECT_EQ(item(0).title(), u"VGl0bGU="_s);
    EXPECT_EQ(item(0).descriptionElement(), u"<p xmlns=\"urn:x\">x</p>"_s);
    // Bytes that are no base64, and UTF-8 holding characters no XML may hold, are no text.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(item(i).descriptionElement().isEmpty());
        EXPECT_EQ(item(i).parseXMLWarnCount(), 1);
    }
    EXPECT_TRUE(item(2).errorList().contains(warning(
        u"The <summary> element of type \"application/x-data\" holds no text; it was left out"_s)));
    expectWritable(feed());

    // Text holding line ends is text, in any field.
    const QString lines = QString::fromLatin1(QByteArray("<p>one</p>\n<p>two</p>\n").toBase64());
    ASSERT_EQ(read(kAtom.arg(
                  u"<entry><title type=\"application/x-t\">%1</title>"
                  u"<content type=\"application/octet-stream\">%1</content></entry>"_s.arg(lines))),
              0);
    ASSERT_EQ(feed().countOfItems(), 1);
    EXPECT_EQ(item(0).descriptionElement(), u"<p>one</p>\n<p>two</p>\n"_s);
    EXPECT_EQ(item(0).parseXMLWarnCount(), 0);

    // A channel field warns on the channel.
    ASSERT_EQ(read(kAtom.arg(u"<title type=\"image/gif\">R0lGODlhAQABAAAAACw=</title>"_s)), 0);
    EXPECT_TRUE(feed().title().isEmpty());
    EXPECT_TRUE(feed().errorList().contains(
        warning(u"The <title> element of type \"image/gif\" holds no text; it was left out"_s)));
}

TEST_F(ConvertedFeeds, DublinCoreContactsAreWrittenAddressFirst)
{
    ASSERT_EQ(open("rss10-dc-contacts.xml"), 0);
    expectWritable(feed());
    EXPECT_EQ(feed().editor(), u"jane@example.org (Jane Doe)"_s);
    EXPECT_TRUE(
        hasRepair(feed(), u"Feed <managingEditor> was blank, used the contents of <dc:creator>"_s));
    ASSERT_EQ(feed().countOfItems(), 7);
    const QStringList authors = {
        u"jane@example.org (Jane Doe)"_s, // "Jane Doe (jane@example.org)"
        u"jane@example.org (Jane Doe)"_s, // already so
        u"jane@example.org (Doe, Jane)"_s, // a quoted name, from the publisher
        u"jane@example.org"_s, // no name
        u"Jane Doe <jane@example.org>, Joe Roe <joe@example.org>"_s, // two addresses: as it is
        QString(), // the creator is no e-mail text and decides alone
        u"<jane@example.org>"_s, // no name
    };
    for (int i = 0; i < authors.size(); ++i)
        EXPECT_EQ(item(i).author(), authors.at(i)) << i;
    EXPECT_TRUE(
        hasRepair(item(2), u"Item <author> was blank, used the contents of <dc:publisher>"_s));
}
