#pragma once

#include "PublishedFiles.h"
#include "ServerStore.h"

#include <QString>

#include <string>
#include <vector>

namespace qm::server {

// The maker's listings (Polish, like the database tool). Everything a client sent
// is shown with its control characters as '?', so that a stored text cannot send
// escape sequences to the maker's terminal; the line breaks of a report's text
// start a new indented line.
//
// The stored reports, newest first.
QString formatReports(const std::vector<ReportRecord>& reports);
// The recorded starts per day and per program and database version.
QString formatStarts(const StartsSummary& summary);
// The published databases with their db_ver, signature and the install check's
// verdict, warnings about files the learners will never get, and what goes to whom:
// the update with the note, the notices at the start (`programVersion`: the
// program_version of server.ini).
QString formatPublished(const std::vector<PublishedFile>& files, const QString& publishedDir, int programVersion);

// The question reports (type 1) as the maker's editor reads them, newest first:
// {"reports": [{"question": 12, "time": 1700000000, "dv": "13", "text": "..."}]}.
// Who sent a report (installation id, user name) is not in it.
std::string makerReportsJson(const std::vector<ReportRecord>& reports);

// The text with every control character (C0, DEL, C1) replaced by '?'.
QString withoutControlCharacters(const QString& text);

}  // namespace qm::server
