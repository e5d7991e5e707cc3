#pragma once

#include "model/OnlineRules.h"

#include <QString>

#include <functional>

class QObject;

namespace qm {

struct AppContext;

// The signature check a database download must pass before it is installed: the
// maker's key the program ships and, only when it ships one, the signature fetched
// from beside the database's address (a server without one gives an empty
// signature, which the install then refuses). A program without a key asks the
// server for nothing more than before and gets `done` at once; otherwise `done` is
// called on `receiver`'s thread when the signature's transfer ends.
void fetchMakerSignature(AppContext& context, const QString& databaseAddress, QObject* receiver,
                         std::function<void(const MakerSignature&)> done);

}  // namespace qm
