#pragma once

#include <QString>
#include <QUrl>

// A user name and password written into a feed's address (http://user:secret@host/feed) stay
// out of everything that is stored, shown or logged: the address without them goes into the
// feed list, the status line and alerts; the credentials themselves are kept in the secret
// store under the feed's unique identifier and put back into the address for each fetch.
class FeedCredentials
{
public:
    // The secret store's service for these items; the account is the feed's unique identifier.
    static const QString kService;

    static bool hasCredentials(const QUrl &url);
    static QUrl withoutCredentials(const QUrl &url);
    // The address as the user may see it, in the list, the status line, alerts and logs.
    static QString displayString(const QUrl &url);
    // Any text with the user name and password taken out of every address in it
    // ("scheme://user:password@host" becomes "scheme://host").
    static QString scrubbed(const QString &text);

    // Keeps the address's credentials under the identifier; an address without any leaves what
    // is kept as it is. False with *error when the secret store could not keep them (then they
    // are not kept anywhere, and the address must be given again with them).
    static bool remember(const QString &uniqueIdentifier, const QUrl &url,
                         QString *error = nullptr);
    // The address with the credentials kept under the identifier, for the fetch; an address
    // that has its own, or an identifier with none kept, is answered unchanged.
    static QUrl withRemembered(const QString &uniqueIdentifier, const QUrl &url);
    // Drops what is kept under the identifier (when the feed leaves the list).
    static void forget(const QString &uniqueIdentifier);
};
