#include "app/web.h"

#include <QDesktopServices>
#include <QUrl>

#include "host/host.h"
#include "util/maker.h"

void OpenWebPage(Host& host, const std::string& address) {
  if (QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(address)))) return;
  host.Message(MessageKind::Information,
               std::string("I'm unable to find your Internet Browser.  If you have an Internet "
                           "connection, please connect to ") +
                   maker::WebSiteAddress +
                   " yourself, otherwise you can print and mail in the order form with a check.",
               MessageButtons::Ok);
}
