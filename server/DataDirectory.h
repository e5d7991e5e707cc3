#pragma once

#include <QString>

namespace qm::server {

// Names inside the data directory.
inline const QString kStoreFileName = QStringLiteral("server.sqlite");
inline const QString kConfigFileName = QStringLiteral("server.ini");
inline const QString kDemoDatabaseName = QStringLiteral("baza_demo.db");
inline const QString kPublishedDirName = QStringLiteral("published");
inline const QString kAdPicturesDirName = QStringLiteral("reklamy");
inline const QString kNoteSuffix = QStringLiteral(".note");  // baza_13.db.note
inline const QString kSignatureSuffix = QStringLiteral(".sig");  // baza_13.db.sig
// Withdrawn publications: beside published/, never served.
inline const QString kWithdrawnDirName = QStringLiteral("withdrawn");

}  // namespace qm::server
