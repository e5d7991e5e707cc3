#include "windows/online/MakerSignature.h"

#include "network/NetworkService.h"
#include "windows/main/AppContext.h"

namespace qm {

void fetchMakerSignature(AppContext& context, const QString& databaseAddress, QObject* receiver,
                         std::function<void(const MakerSignature&)> done)
{
    MakerSignature signature;
    signature.publicKeyFile = shippedMakerKey(context.settings);
    if (!signature.publicKeyFile) {
        done(signature);
        return;
    }
    NetworkService& network = *context.network;
    network.whenDone(network.fetchText(signatureDownloadAddress(databaseAddress)), receiver,
                     [signature, done = std::move(done)](const std::optional<QString>& text) mutable {
                         // A signature file is ASCII; the text reply keeps each byte as the
                         // character of the same code unless the server names a charset, and
                         // toLatin1 gives the bytes back either way. A failed request leaves
                         // it empty: unsigned.
                         if (text)
                             signature.signatureFile = text->toLatin1();
                         done(signature);
                     });
}

}  // namespace qm
