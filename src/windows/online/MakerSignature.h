#pragma once

#include "model/OnlineRules.h"

#include <QString>

namespace qm {

struct AppContext;

// The signature check a database download must pass before it is installed: the
// maker's key the program ships and, only when it ships one, the signature fetched
// from beside the database's address (a server without one gives an empty
// signature, which the install then refuses). A program without a key asks the
// server for nothing more than before.
MakerSignature fetchMakerSignature(AppContext& context, const QString& databaseAddress);

}  // namespace qm
