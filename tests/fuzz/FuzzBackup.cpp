// Backup files someone hands the user: checked as a restore checks them (nothing is written).
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnOrder.h"
#include "logic/library/SealedAccount.h"

// Rejected input skips the block; accepted contents go on to the account and channel orders, with
// results dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Copies exactly `size` bytes, so zero bytes inside the input don't cut it short.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    if (const auto contents = quorvel::LibraryBackup::check(bytes, &why)) {
        (void)quorvel::SealedAccount::wellFormed(contents->account);
        // A missing or non-object value becomes an empty object, so the loops simply don't run.
        const QJsonObject list = contents->library.value(QStringLiteral("channel-list")).toObject();
        for (const QJsonValue& part : list)
            for (const QJsonValue& order : part.toObject())
                (void)quorvel::OwnOrder::fromJson(order.toObject()).arrange({QStringLiteral("1"), QStringLiteral("2")});
    }
    // Rejected input returns 0 too, so libFuzzer may still keep it in the corpus.
    return 0;
}
