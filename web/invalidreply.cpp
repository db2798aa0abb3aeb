/*
 * Builds a reply that is already finished and failed, without any network access.
 */
#include "invalidreply.h"

InvalidReply::InvalidReply()
    : QNetworkReply(nullptr)
{
    setOperation(QNetworkAccessManager::CustomOperation);
    setError(QNetworkReply::UnknownNetworkError,
        tr("Internetzugriff ausgeschaltet!<br> siehe Menü - Einstellungen - Internetzugriff "));
    setFinished(true);
}
