#include "windows/online/MakerSignature.h"

#include "network/NetworkService.h"
#include "windows/main/AppContext.h"

namespace qm {

MakerSignature fetchMakerSignature(AppContext& context, const QString& databaseAddress)
{
    MakerSignature signature;
    signature.publicKeyFile = shippedMakerKey(context.settings);
    if (!signature.publicKeyFile)
        return signature;
    // A signature file is ASCII; the text reply keeps each byte as the character of
    // the same code unless the server names a charset, and toLatin1 gives the bytes
    // back either way. A failed request leaves it empty: unsigned.
    const std::optional<QString> text = waitFor(context.network->fetchText(signatureDownloadAddress(databaseAddress)));
    if (text)
        signature.signatureFile = text->toLatin1();
    return signature;
}

}  // namespace qm
