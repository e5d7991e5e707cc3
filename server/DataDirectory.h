#pragma once

#include <QString>

namespace qm::server {

// Names inside the data directory.
inline const QString kStoreFileName = QStringLiteral("server.sqlite");
inline const QString kConfigFileName = QStringLiteral("server.ini");
inline const QString kDemoDatabaseName = QStringLiteral("baza_demo.db");
inline const QString kPublishedDirName = QStringLiteral("published");
inline const QString kAdPicturesDirName = QStringLiteral("reklamy");
inline const QString kNoteSuffix = QStringLiteral(".note");

}  // namespace qm::server
