/*
 * Tests signing a database and verifying the signature with a public key file. A maker key pair
 * and a second pair are made once for the suite, and a scrambled sample database is signed with
 * one of them. Key and signature files are two lines of text, a header and base64 data. The tests
 * cover that layout, a valid signature that still passes with CR LF line ends or without its final
 * line end, changed bytes and lengths, a signature made with the other key, malformed files and a
 * damaged secret key.
 */
#include "base/DatabaseSignature.h"

#include "base/Ansi.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <QList>

#include <gtest/gtest.h>

namespace qm {
namespace {

// One key pair for the whole suite, and a second one that is not the maker's.
class DatabaseSignature : public ::testing::Test {
protected:
    // The keys are generated once per suite because the tests only read them. The two pointers are
    // owned here and deleted in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_maker = new SigningKeys(makeSigningKeys());
        s_other = new SigningKeys(makeSigningKeys());
    }
    static void TearDownTestSuite()
    {
        delete s_maker;
        delete s_other;
    }
    static SigningKeys* s_maker;
    static SigningKeys* s_other;

    // Each test signs and checks the same bytes: the sample encoded and then passed through
    // scramble, so the scrambled form is what is signed.
    const QByteArray database = scramble(encodeAnsi(test::sampleDatabaseIni(5)));
    QByteArray signedBy(const SigningKeys& keys) const
    {
        return signDatabase(database, keys.secretKeyFile).signatureFile;
    }
};
SigningKeys* DatabaseSignature::s_maker = nullptr;
SigningKeys* DatabaseSignature::s_other = nullptr;

TEST_F(DatabaseSignature, KeyFilesAreTwoLinesOfText)
{
    const QList<QByteArray> pub = s_maker->publicKeyFile.split('\n');
    // Splitting on LF gives three parts because the file ends with a line end. The data decodes to
    // 32 bytes for the public key and to 64 for the secret key, which holds the seed and the
    // public half.
    ASSERT_EQ(pub.size(), 3);
    EXPECT_EQ(pub[0], "quizmaro-klucz-publiczny-ed25519");
    EXPECT_EQ(QByteArray::fromBase64(pub[1]).size(), 32);
    EXPECT_EQ(pub[2], "");
    const QList<QByteArray> secret = s_maker->secretKeyFile.split('\n');
    ASSERT_EQ(secret.size(), 3);
    EXPECT_EQ(secret[0], "quizmaro-klucz-prywatny-ed25519");
    EXPECT_EQ(QByteArray::fromBase64(secret[1]).size(), 64);
    EXPECT_NE(s_maker->publicKeyFile, s_other->publicKeyFile);
    EXPECT_NE(s_maker->secretKeyFile, s_other->secretKeyFile);

    const QString id = publicKeyId(s_maker->publicKeyFile);
    // The key id is 16 characters and follows the header word on the signature's first line. A
    // secret key file given in place of a public one yields an empty id.
    EXPECT_EQ(id.size(), 16);
    EXPECT_NE(id, publicKeyId(s_other->publicKeyFile));
    EXPECT_TRUE(signedBy(*s_maker).startsWith("quizmaro-podpis-ed25519 " + id.toLatin1() + "\n"));
    EXPECT_EQ(publicKeyId(s_maker->secretKeyFile), QString()) << "a secret key is not a public key";
}

TEST_F(DatabaseSignature, TheMakersSignatureIsValid)
{
    const SignatureCheck check = verifyDatabaseSignature(database, signedBy(*s_maker), s_maker->publicKeyFile);
    EXPECT_TRUE(check.valid()) << check.reason.toStdString();
    EXPECT_EQ(check.keyId, publicKeyId(s_maker->publicKeyFile));
    EXPECT_EQ(check.reason, QString());
    // Line ends written by a Windows editor, or the final one lost, change nothing.
    QByteArray crlf = signedBy(*s_maker);
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(verifyDatabaseSignature(database, crlf, s_maker->publicKeyFile).valid());
    EXPECT_TRUE(
        verifyDatabaseSignature(database, signedBy(*s_maker).chopped(1), s_maker->publicKeyFile.chopped(1)).valid());
}

// A database with a perfect structure but one byte changed is refused, wherever
// the byte is, and so is one cut short or grown.
TEST_F(DatabaseSignature, AnyChangedByteIsAMismatch)
{
    const QByteArray signature = signedBy(*s_maker);
    for (const qsizetype at : {qsizetype(0), database.size() / 2, database.size() - 1}) {
        QByteArray forged = database;
        // Flipping the lowest bit of the first, the middle and the last byte must each give
        // Mismatch with a reason that starts with the fixed phrase.
        forged[at] = static_cast<char>(forged[at] ^ 0x01);
        const SignatureCheck check = verifyDatabaseSignature(forged, signature, s_maker->publicKeyFile);
        EXPECT_EQ(check.status, SignatureStatus::Mismatch) << at;
        EXPECT_TRUE(check.reason.startsWith(QStringLiteral("podpis nie zgadza się z bazą"))) << at;
    }
    EXPECT_EQ(verifyDatabaseSignature(database.chopped(1), signature, s_maker->publicKeyFile).status,
              SignatureStatus::Mismatch);
    EXPECT_EQ(verifyDatabaseSignature(database + '\n', signature, s_maker->publicKeyFile).status,
              SignatureStatus::Mismatch);
    // A forger who signs with his own key and writes the maker's key id in.
    QByteArray ownKey = signedBy(*s_other);
    // Only the id is swapped, so the header names the maker's key. The result must still be
    // Mismatch, not OtherKey: the id alone does not make a signature valid.
    ownKey.replace(publicKeyId(s_other->publicKeyFile).toLatin1(), publicKeyId(s_maker->publicKeyFile).toLatin1());
    EXPECT_EQ(verifyDatabaseSignature(database, ownKey, s_maker->publicKeyFile).status, SignatureStatus::Mismatch);
}

TEST_F(DatabaseSignature, AnotherKeysSignatureIsNamedAsSuch)
{
    const SignatureCheck check = verifyDatabaseSignature(database, signedBy(*s_other), s_maker->publicKeyFile);
    // A well-formed signature whose id differs from the given key's id is reported as OtherKey,
    // with the signer's id and a reason that names both ids.
    EXPECT_EQ(check.status, SignatureStatus::OtherKey);
    EXPECT_EQ(check.keyId, publicKeyId(s_other->publicKeyFile));
    EXPECT_EQ(check.reason,
              QStringLiteral("bazę podpisano innym kluczem (%1) niż klucz publiczny %2")
                  .arg(publicKeyId(s_other->publicKeyFile), publicKeyId(s_maker->publicKeyFile)));
}

TEST_F(DatabaseSignature, MalformedFilesAreRefused)
{
    const QByteArray signature = signedBy(*s_maker);
    // header is the first line including its LF, and line2 is the rest, the base64 signature line.
    const QByteArray header = signature.left(signature.indexOf('\n') + 1);
    const QByteArray line2 = signature.mid(header.size());
    const QByteArray key = s_maker->publicKeyFile;
    struct Case {
        const char* name;
        QByteArray signature;
        QByteArray key;
        SignatureStatus status;
    };
    // The other-header case replaces the first 23 characters, the header word. The two key-id
    // cases damage the id's last character. The signature-short case encodes 63 bytes, one fewer
    // than a 64-byte signature.
    const Case cases[] = {
        {"no signature", QByteArray(), key, SignatureStatus::Unsigned},
        {"text", "to nie jest podpis\n", key, SignatureStatus::MalformedSignature},
        {"one line", header, key, SignatureStatus::MalformedSignature},
        {"three lines", signature + "x\n", key, SignatureStatus::MalformedSignature},
        {"other header", "quizmaro-podpis-rsa" + header.mid(23) + line2, key, SignatureStatus::MalformedSignature},
        {"key id cut", header.left(header.size() - 2) + "\n" + line2, key, SignatureStatus::MalformedSignature},
        {"key id not hex", header.left(header.size() - 2) + "x\n" + line2, key, SignatureStatus::MalformedSignature},
        {"base64 broken", header + "!" + line2.mid(1), key, SignatureStatus::MalformedSignature},
        {"signature short", header + QByteArray(63, 'x').toBase64() + "\n", key, SignatureStatus::MalformedSignature},
        {"key empty", signature, QByteArray(), SignatureStatus::MalformedKey},
        {"secret key given as the public one", signature, s_maker->secretKeyFile, SignatureStatus::MalformedKey},
        {"key short", signature, "quizmaro-klucz-publiczny-ed25519\n" + QByteArray(31, 'k').toBase64() + "\n",
         SignatureStatus::MalformedKey},
        {"key without header", signature, key.mid(key.indexOf('\n') + 1), SignatureStatus::MalformedKey},
    };
    for (const Case& c : cases) {
        const SignatureCheck check = verifyDatabaseSignature(database, c.signature, c.key);
        EXPECT_EQ(check.status, c.status) << c.name;
        // Every malformed case must be invalid and must come with a non-empty reason.
        EXPECT_FALSE(check.valid()) << c.name;
        EXPECT_FALSE(check.reason.isEmpty()) << c.name;
    }
}

TEST_F(DatabaseSignature, OnlyAWholeSecretKeySigns)
{
    QByteArray damaged = s_maker->secretKeyFile;
    QByteArray key = QByteArray::fromBase64(damaged.split('\n')[1]);
    key[40] = static_cast<char>(key[40] ^ 0x01);  // the public half no longer fits the seed
    damaged = "quizmaro-klucz-prywatny-ed25519\n" + key.toBase64() + "\n";
    // A secret key whose public half no longer fits its seed, a public key file and an empty input
    // must each give an empty signature file and an error text.
    for (const QByteArray& wrong : {damaged, s_maker->publicKeyFile, QByteArray()}) {
        const DatabaseSigning signing = signDatabase(database, wrong);
        EXPECT_TRUE(signing.signatureFile.isEmpty());
        EXPECT_FALSE(signing.error.isEmpty());
    }
}

}  // namespace
}  // namespace qm
