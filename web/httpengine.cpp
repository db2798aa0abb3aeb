/*
 * Sends HTTP requests one at a time from a queue and hands each answer to a receiver's slot or to
 * the finished() signal. The request being worked on stays at the head of the queue until
 * httpResponse is done with it, so a retry simply sends the head again. m_active keeps a second
 * send out meanwhile, m_reply is the answer under way, and m_attempts counts the failures of the
 * head alone. Downloads to a file grow in a ".part" file and get their real name at the end. The
 * mutex is held only around queue access, never while a slot or a prompt runs.
 */
#include "httpengine.h"

#include "invalidreply.h"

#include "core/lumoprompt.h"
#include "core/lumotimer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSslConfiguration>

namespace {

HttpEngine* s_instance = nullptr;

const char* const httpEnabledKey = "HTTP_enabled";
const char* const userAgent = "Ruvo-HttpEngine";
// Dynamic property that ties a reply to its target file, so progress() and httpResponse() need not
// look into the queue. Empty means that the body stays in the reply.
const char* const fileNameProperty = "FILENAME";

// Below this many bytes a download stays in the reply until the next progress signal.
const qint64 partChunk = 4096;

const char* operationName(QNetworkAccessManager::Operation op)
{
    switch (op) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DEL";
    case QNetworkAccessManager::CustomOperation:
        return "CUSTOM";
    default:
        return "???";
    }
}

} // namespace

HttpEngine* HttpEngine::instance()
{
    // The constructor enters itself in s_instance, so the result of new is not needed here.
    if (!s_instance)
        new HttpEngine();
    return s_instance;
}

HttpEngine::HttpEngine()
    : QObject(nullptr)
    , m_manager(new QNetworkAccessManager(this))
    , m_timer(new LumoTimer(this))
    , m_sendTimer(new LumoTimer(this))
{
    s_instance = this;
    // A site that moved to https must still be read; a step down to http is refused.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // m_timer watches for a silent connection, m_sendTimer spaces the requests out. Both fire once
    // per start.
    m_timer->setSingleShot(true);
    m_sendTimer->setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpEngine::httpResponse);
    connect(m_timer, &LumoTimer::timeout, this, &HttpEngine::timeout);
    connect(m_sendTimer, &LumoTimer::timeout, this, &HttpEngine::sendFromQueue);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &HttpEngine::quit);
}

HttpEngine::~HttpEngine()
{
    m_quitting = true; // no deleteLater from within the destructor
    quit();
}

void HttpEngine::getUrl(const QUrl& url, QObject* receiver, const char* method)
{
    get(url, QString(), receiver, method);
}

// Without a file name the body stays in the reply for the receiver to read. If the target cannot
// be cleared or the method does not fit, nothing is queued and the receiver gets no call.
void HttpEngine::get(const QUrl& url, const QString& fileName, QObject* receiver, const char* method)
{
    HttpRequest request;
    request.operation = HttpRequest::Get;
    request.receiver = receiver;
    request.method = method;
    request.fileName = fileName;
    if (!prepareTarget(fileName))
        return;
    request.request.setUrl(url);
    request.request.setRawHeader("User-Agent", userAgent);
    if (!checkReceiver(request, "get"))
        return;
    qDebug() << "HttpEngine::get" << url.toDisplayString();
    enqueue(request);
}

// The request goes out with the caller's own headers; unlike get() and post(), no User-Agent is
// added.
void HttpEngine::put(
    const QNetworkRequest& networkRequest, const QByteArray& data, QObject* receiver, const char* method)
{
    HttpRequest request;
    request.operation = HttpRequest::Put;
    request.request = networkRequest;
    request.data = data;
    request.receiver = receiver;
    request.method = method;
    if (!checkReceiver(request, "put"))
        return;
    qDebug() << "HttpEngine::put" << networkRequest.url().toDisplayString();
    enqueue(request);
}

// Takes no receiver: httpResponse emits finished() for a request without a method.
void HttpEngine::post(const QUrl& url, const QByteArray& data)
{
    HttpRequest request;
    request.operation = HttpRequest::Post;
    request.data = data;
    request.request.setUrl(url);
    request.request.setRawHeader("User-Agent", userAgent);
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    qDebug() << "HttpEngine::post" << url.toDisplayString();
    enqueue(request);
}

void HttpEngine::postQuery(const QUrl& url, const QUrlQuery& query)
{
    post(url, query.toString().toUtf8());
}

// Makes receiver and method either both set or both null. httpResponse relies on this: no method
// means that nobody was named, while a method with a null receiver means that the receiver has
// been deleted since.
bool HttpEngine::checkReceiver(HttpRequest& request, const char* caller)
{
    if (!request.receiver || !request.method) {
        request.receiver = nullptr;
        request.method = nullptr;
        return true;
    }
    // The method comes in SLOT() form: a code digit, then the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(request.method[0] ? request.method + 1 : "");
    if (signature.isEmpty() || !QMetaObject::checkConnectArgs("finished(QNetworkReply*)", signature.constData())) {
        qDebug("HttpEngine::%s: receiver method is not compatible, ignoring request", caller);
        return false;
    }
    // One object may queue many requests; the unique connection still gives a single objectDeleted
    // call when it goes.
    connect(request.receiver, &QObject::destroyed, this, &HttpEngine::objectDeleted, Qt::UniqueConnection);
    return true;
}

// Clears the way for a download by removing the old target and its ".part". The ".part" has to go
// because progress() appends to it, and old bytes would end up in front of the new ones. Both
// names are tried before the user is told, so one message covers both.
bool HttpEngine::prepareTarget(const QString& fileName)
{
    if (fileName.isEmpty())
        return true;
    QString message;
    for (const QString& name : { fileName, fileName + QStringLiteral(".part") }) {
        const QFileInfo info(name);
        // exists() is false for a link whose target is gone, so links are tested separately. Such
        // a link is then reported as not being a file, like a directory, and is not removed.
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!info.isFile())
            message += QStringLiteral("<br>") + tr("%1 existiert, ist aber keine Datei!").arg(name.toHtmlEscaped());
        else if (!QFile::remove(name))
            message += QStringLiteral("<br>")
                + tr("%1 existiert, kann aber nicht überschrieben werden!").arg(name.toHtmlEscaped());
    }
    if (message.isEmpty())
        return true;
    LumoPrompt::instance().inform(nullptr, QStringLiteral("Download"),
        message + QStringLiteral("<br><br>") + tr("Die Datei kann nicht heruntergeladen werden!"));
    return false;
}

// Starts sending only if the queue was empty. Otherwise the head is still being worked on, and
// httpResponse starts the next request after it. The lock ends before sendFromQueue, which takes
// the same mutex.
void HttpEngine::enqueue(const HttpRequest& request)
{
    bool wasEmpty;
    {
        QMutexLocker lock(&m_mutex);
        wasEmpty = m_queue.isEmpty();
        m_queue.append(request);
    }
    if (wasEmpty) {
        m_attempts = 0;
        sendFromQueue();
    }
}

void HttpEngine::sendLater(int ms)
{
    if (!m_quitting)
        m_sendTimer->start(ms);
}

void HttpEngine::sendFromQueue()
{
    HttpRequest request;
    {
        QMutexLocker lock(&m_mutex);
        // The flag is set before the prompts further down, which may run an event loop: a call
        // that comes in meanwhile stops here.
        if (m_active) {
            lock.unlock();
            qDebug(">>>>>>>>>>>  HttpEngine::sendFromQueue  called, while active <<<<<<<<<<<<<<<<<<");
            return;
        }
        if (m_queue.isEmpty() || !m_manager)
            return;
        // A copy; the head stays queued. The changes made to the request below are therefore made
        // afresh on each attempt.
        request = m_queue.first();
        m_active = true;
    }

    // Checked again although get() did so: a file may have appeared while the request waited, and
    // a failed attempt may have left a ".part". A request refused here is dropped without a call
    // to its receiver.
    if (!prepareTarget(request.fileName)) {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_queue.isEmpty())
                m_queue.removeFirst();
            m_attempts = 0;
        }
        m_active = false;
        sendLater(100);
        return;
    }

    // httpResponse clears m_checkSetting, so after the first answer requests go by m_httpEnabled
    // without reading the settings.
    if (m_checkSetting) {
        // Stored as off while the request is under way: a crash in the network layer leaves
        // internet access switched off at the next start. The answer stores the real value.
        QSettings settings;
        m_httpEnabled = settings.value(httpEnabledKey, false).toBool();
        // The user is asked only if the key has never been stored; a stored "off" counts as an
        // answer. enableHttp writes the choice, which is then read back.
        if (!m_httpEnabled && !settings.contains(httpEnabledKey)) {
            enableHttp();
            settings.sync();
            m_httpEnabled = settings.value(httpEnabledKey, false).toBool();
        }
        settings.setValue(httpEnabledKey, false);
        settings.sync();
    }

    if (!m_httpEnabled) {
        // With access switched off, a substitute reply takes the usual way, so the receiver is
        // still called. The manager sends no finished signal for it, hence the direct call.
        // m_reply must be set, as httpResponse works on that, and the full attempt count prevents
        // a retry.
        auto* reply = new InvalidReply();
        reply->setProperty(fileNameProperty, request.fileName);
        m_reply = reply;
        m_attempts = m_maxAttempts;
        httpResponse(reply);
        return;
    }

    QUrl url = request.request.url();
    // An address without a scheme is read as a local file, for example "/tmp/page.html".
    if (url.scheme().isEmpty()) {
        url.setScheme(QStringLiteral("file"));
        request.request.setUrl(url);
    }
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        // Old federation servers speak TLS 1.0; the certificate is still verified as usual.
        QSslConfiguration ssl = request.request.sslConfiguration();
        ssl.setProtocol(QSsl::TlsV1_0OrLater);
        request.request.setSslConfiguration(ssl);
    }

    QNetworkReply* reply = nullptr;
    switch (request.operation) {
    case HttpRequest::Post:
        reply = m_manager->post(request.request, request.data);
        break;
    case HttpRequest::Put:
        reply = m_manager->put(request.request, request.data);
        break;
    default:
        reply = m_manager->get(request.request);
        break;
    }
    m_reply = reply;
    qDebug("HttpEngine::sendFromQueue  m_reply = %p", static_cast<void*>(reply));
    logRequest(request);

    // 0 means no limit: data may pile up in the reply until progress() or httpResponse() fetches
    // it.
    reply->setReadBufferSize(0);
    reply->setProperty(fileNameProperty, request.fileName);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpEngine::progress);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpEngine::progress);
    m_timer->start(m_timeout);
}

// Needs m_reply to be set already, as the operation is read from it.
void HttpEngine::logRequest(const HttpRequest& request)
{
    // Header values and bodies may carry passwords, cookies or tokens: only names and sizes.
    qDebug("%s %s", operationName(m_reply->operation()), qUtf8Printable(request.request.url().toDisplayString()));
    const QList<QByteArray> headers = request.request.rawHeaderList();
    for (const QByteArray& name : headers)
        qDebug("  %s: (%d bytes)", name.constData(), int(request.request.rawHeader(name).size()));
    if (!request.data.isEmpty() || request.request.header(QNetworkRequest::ContentTypeHeader).isValid()) {
        qDebug("-----  content ---------");
        qDebug("  (%d bytes)", int(request.data.size()));
    }
}

void HttpEngine::progress()
{
    // Each sign of life in either direction restarts the timer, so m_timeout limits the silence
    // and not the whole transfer. A long download may take any time as long as it moves.
    m_timer->start(m_timeout);
    if (!m_reply || m_reply->error() != QNetworkReply::NoError)
        return;
    const QString name = m_reply->property(fileNameProperty).toString();
    if (name.isEmpty())
        return;
    const qint64 available = m_reply->bytesAvailable();
    qDebug("saveAs %s available=%lld size=%s", qUtf8Printable(name), available,
        qUtf8Printable(m_reply->header(QNetworkRequest::ContentLengthHeader).toString()));
    if (available < partChunk)
        return;
    QFile part(name + QStringLiteral(".part"));
    // Opened and closed for each chunk. If 3000 bytes are waiting, they stay in the reply; once
    // 5000 are there, all 5000 are appended.
    bool ok = part.open(QIODevice::WriteOnly | QIODevice::Append);
    if (ok) {
        const QByteArray chunk = m_reply->read(available);
        ok = chunk.size() == available && part.write(chunk) == available;
        part.close();
    }
    if (!ok) {
        qDebug("writing part. failed ");
        // Aborting turns the write error into a failed request, which httpResponse may retry. The
        // reply must not be used after this, hence the return.
        timeout();
        return;
    }
    // The size is that of the whole ".part" so far, not of this chunk.
    emit downloadProgress(name, part.size());
}

// Aborting makes the reply finish with an error, so a stalled request also ends in httpResponse
// and its retry. A reply that has finished is left alone.
void HttpEngine::timeout()
{
    qDebug("HttpEngine::timeout() m_reply=%p", static_cast<void*>(m_reply));
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void HttpEngine::httpResponse(QNetworkReply* arg)
{
    qDebug("HttpEngine::httpResponse(%p) %p", static_cast<void*>(arg), static_cast<void*>(m_reply));
    m_timer->stop();
    if (m_checkSetting) {
        QSettings settings;
        settings.setValue(httpEnabledKey, m_httpEnabled);
        settings.sync();
        m_checkSetting = false;
    }

    // Taken over and cleared at once, so that a second call for the same request finds nothing and
    // stops below.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply) {
        qDebug(">>>>>>>>>>>>>><< void HttpEngine::httpResponse  called twice !!! <<<<<<<<<<<<<<<<<<< ");
        if (arg)
            arg->deleteLater(); // nobody else would free it
        return;
    }

    // A copy, because a failed write or rename below also has to count as an error for the retry.
    int error = reply->error();
    const QString name = reply->property(fileNameProperty).toString();
    if (error == QNetworkReply::NoError && !name.isEmpty()) {
        const QString partName = name + QStringLiteral(".part");
        qDebug("FINALE saveAs %s available=%lld", qUtf8Printable(name), reply->bytesAvailable());
        // Appends what progress() left in the reply: of 10000 bytes, 9000 may be in the ".part"
        // and the last 1000 come from here. A body too small for progress() is written here as a
        // whole. The rename comes last, so the real name appears only with the full content;
        // QFile::rename does not overwrite, which is why prepareTarget removed the old file.
        QFile part(partName);
        bool ok = part.open(QIODevice::WriteOnly | QIODevice::Append);
        if (ok) {
            const QByteArray rest = reply->readAll();
            ok = part.write(rest) == rest.size();
            part.close();
        }
        if (!ok)
            part.remove();
        else
            ok = QFile::rename(partName, name);
        if (!ok)
            error = QNetworkReply::OperationCanceledError;
    }

    // With a maximum of 3, the first and second failure send the head again after a second, and
    // the third goes on to the receiver. m_active must be reset, or sendFromQueue would turn the
    // retry away.
    if (error != QNetworkReply::NoError) {
        ++m_attempts;
        if (m_attempts < m_maxAttempts) {
            m_active = false;
            sendLater(1000);
            reply->deleteLater();
            return;
        }
    }

    qDebug("HttpEngine::httpResponse finished error=%d", error);
    HttpRequest head;
    bool haveHead;
    {
        // The lock covers just the copy. The slot called below may queue a new request, and
        // enqueue takes the same mutex.
        QMutexLocker lock(&m_mutex);
        haveHead = !m_queue.isEmpty();
        if (haveHead)
            head = m_queue.first();
    }
    if (!haveHead || !head.method) {
        emit finished(reply);
    } else {
        qDebug("special processing required");
        if (head.receiver) {
            // Cuts the SLOT() form down to the bare name for invokeMethod:
            // "1pageLoaded(QNetworkReply*)" becomes "pageLoaded". The call is direct, so the slot
            // has to read the reply before it returns; the reply is deleted afterwards.
            QByteArray slotName(head.method + 1);
            slotName.truncate(slotName.indexOf('('));
            QMetaObject::invokeMethod(
                head.receiver, slotName.constData(), Qt::DirectConnection, Q_ARG(QNetworkReply*, reply));
        } else {
            qDebug("receiver was deleted, ignoring data ...");
        }
    }

    {
        // The head goes only after the slot has returned. A request queued by the slot thus finds
        // a queue that is not empty and waits for the timer instead of being sent from within this
        // call.
        QMutexLocker lock(&m_mutex);
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        m_attempts = 0;
    }
    m_active = false;
    // Leaves a short pause before the next request, and a longer one after a failure. With an
    // empty queue the timer's call does nothing.
    sendLater(error == QNetworkReply::NoError ? 100 : 1000);
    reply->deleteLater();
}

// Runs while the receiver is being destroyed, so the pointer is only compared. The head just loses
// its receiver: httpResponse removes the first entry when the answer comes, and would otherwise
// hit the wrong one. The full attempt count saves a retry that nobody waits for.
void HttpEngine::objectDeleted(QObject* obj)
{
    qDebug("object %p will be deleted now", static_cast<void*>(obj));
    QMutexLocker lock(&m_mutex);
    if (!m_queue.isEmpty() && m_queue.first().receiver == obj) {
        qDebug("resetting receiver for current request ...");
        m_queue.first().receiver = nullptr;
        m_attempts = m_maxAttempts;
    }
    // Runs from the end so that a removal does not shift entries still to be checked, and stops
    // before the head.
    for (int i = m_queue.size() - 1; i > 0; --i) {
        if (m_queue.at(i).receiver == obj) {
            qDebug("removing request (%d) ...", i);
            m_queue.removeAt(i);
        }
    }
}

// Called when the application ends and again by the destructor, so each step can be repeated. The
// queue and m_reply are cleared before the manager is deleted, so a late signal finds nothing to
// work on, and the null manager stops sendFromQueue. m_quitting limits deleteLater to the first
// call.
void HttpEngine::quit()
{
    qDebug("HttpEngine::quit()");
    if (s_instance == this)
        s_instance = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
    }
    m_reply = nullptr;
    m_active = false;
    m_timer->stop();
    m_sendTimer->stop();
    delete m_manager;
    m_manager = nullptr;
    if (!m_quitting) {
        m_quitting = true;
        deleteLater();
    }
}

void HttpEngine::enableHttp()
{
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(nullptr, tr("Internetzugriff"),
        tr("Bei <b>neueren Linuxversionen</b> kann es bei der Initialisierung der Internetverbindung zum "
           "<b>Programmabsturz</b> kommen.<br>Weiter Informationen finden Sie unter <b>Details</b>.<p>Sollte es "
           "zum Programmabsturz kommen, wird der Internetzugriff automatisch deaktiviert.<p>Wollen Sie den "
           "<b>Internetzugriff</b> erlauben?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Critical,
        tr("Das Problem liegt an OpenSSL.\n\nZur Lösung bitte in der Datei     /etc/ssl/openssl.cnf \nfolgende "
           "Einträge wie dargestellt auskommentieren\n(ein # an den Zeilenfang einfügen)\n\n[openssl_init]\n# "
           "providers = provider_sect\n# ssl_conf = ssl_sect\n\nHinweise: \n  - Wenn die Datei nicht existiert, "
           "sollte es auch keine Probleme geben.\n  - Es werden root-Rechte benötigt.\n"));
    QSettings settings;
    // Anything but Yes is stored as off.
    settings.setValue(httpEnabledKey, answer == QMessageBox::Yes);
    settings.sync();
    // Makes the next request read the setting again and its answer store it.
    m_checkSetting = true;
}
