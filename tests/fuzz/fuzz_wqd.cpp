// Fuzzes the framing and dispatch of payroll-data text: any bytes are framed into records, each
// record goes to the handler of its tag, and every kept record is split into its columns again.
// The payroll items, the company, the 1099 payers and recipients and the report period that the
// records make are checked too.
#include "company/ZPRCompanyData.h"
#include "import/ZPRWQDSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = fuzz_support::bytes(data, size);
    ZPRCompanyData::resetSharedInstance();
    ZPRWQDSupport reader;
    QString ein;
    reader.readRecords(text, ein);
    // Every kept record reads with at least its tag's minimum of columns.
    for (int tag = 0; tag < ZPRWQDTagCount; ++tag) {
        for (const QStringList& record : reader.records().records(ZPRWQDTag(tag))) {
            if (record.size() < ZPRWQDSupport::minimumColumns(ZPRWQDTag(tag)))
                std::abort();
        }
    }
    // Every payroll item is found by its own unique id and tax type.
    for (const auto& item : reader.PIMItems()) {
        const ZPRWQDPIMCode* found =
            reader.pimCodeManager()->returnPIMItemForUniqueIdentifier(item->uniqueIdentifierAsInt, item->read);
        if (!found || found->uniqueIdentifierAsInt != item->uniqueIdentifierAsInt
            || !reader.pimCodeManager()->returnPIMItemsForPIMID(item->pimIDTaxTypeAsInt).contains(item.get()))
            std::abort();
        if (item->box != 0 && item->box != 8 && item->box != 10 && item->box != 11 && item->box != 12 && item->box != 14)
            std::abort();
    }
    // The company's EIN is digits with at most one "-" after the second. The EIN handed out is
    // that of the last company or payer record, and the store's current company has it.
    const auto& company = reader.companyData();
    if (company && (company->ein.count(QLatin1Char('-')) > 1
                    || (company->ein.contains(QLatin1Char('-')) && company->ein.indexOf(QLatin1Char('-')) != 2)))
        std::abort();
    const QList<ZPRWQDPayer>& payers = reader.pyrManager()->payers();
    if (company || !payers.isEmpty()) {
        const bool fromCompany = company && ein == company->ein;
        const bool fromPayer = !payers.isEmpty() && ein == payers.last().tin;
        if ((!fromCompany && !fromPayer)
            || ZPRCompanyData::sharedInstance().currentEIN().compare(ein, Qt::CaseInsensitive) != 0)
            std::abort();
    }
    // Every recipient has an identifier of its own making.
    for (const ZPRRecipient& recipient : reader.rcpManager()->recipients())
        if (recipient.entityID.size() != 36)
            std::abort();
    // Without pages no period kind applies: neither quarter nor month.
    if (reader.quarter() != 0 || reader.month() != 0)
        std::abort();
    fuzz_support::clearAlerts();
    return 0;
}
