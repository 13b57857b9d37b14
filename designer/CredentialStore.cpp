/*
 * Hands out one process-wide credential store, the system's or an installed replacement, and makes
 * the keychain library's asynchronous write look synchronous.
 */
#include "designer/CredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

CredentialStore*& installed()
{
    static CredentialStore* store = nullptr;
    return store;
}

} // namespace

CredentialStore& CredentialStore::shared()
{
    static SecretServiceCredentialStore system;
    return installed() ? *installed() : system;
}

void CredentialStore::setShared(CredentialStore* store) { installed() = store; }

bool SecretServiceCredentialStore::store(const QString& space, const QString& user, const QString& password,
                                         QString* error)
{
    QKeychain::WritePasswordJob job(QStringLiteral("Tallisk"));
    // The job lives on the stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // One entry per space and user pair.
    job.setKey(space + QLatin1Char(' ') + user);
    job.setTextData(password);
    // Waits for the job while still processing events, so other handlers can run meanwhile.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = job.errorString();
    return false;
}
