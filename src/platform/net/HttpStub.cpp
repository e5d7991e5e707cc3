// Placeholder until the libcurl client lands: every request fails.
#include "platform/Http.h"

namespace qm {

QString EncodeUrl(const QString& address) { return address; }
QString EscapeQueryValue(const QString& value) { return value; }
QString FetchText(const QString&) { throw HttpError("no HTTP client"); }
bool DownloadFile(const QString&, const QString&) { return false; }

} // namespace qm
