#include "ai/network/ServiceReply.h"

#include "ai/network/CertificateTrust.h"
#include "ai/network/CurlMulti.h"
#include "ai/network/OriginRedirects.h"
#include "ai/network/TransferFailure.h"

#include <QPointer>

namespace {

constexpr qsizetype kMaxUnreadBody = 64 << 20;
constexpr qsizetype kMaxRefusalBody = 1 << 20;
// Of body, as decoded, taken in one turn of the loop: the reader sees it, and its own caps apply,
// before more comes.
constexpr qsizetype kMaxBodyPerTurn = 1 << 20;
// What curl reads from the connection at a time, and so decodes at once: a read of a compressed body
// expands a thousandfold at most, and what the turn does not take is held until the next.
constexpr long kReceiveBuffer = 4096;
constexpr std::chrono::milliseconds kMaxConnectTime{30'000};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool breaksLine(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Headers of the connection, which curl writes.
bool isFraming(const QByteArray& name)
{
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A time-out of 0 is none: the connection still gets its 30 s.
std::chrono::milliseconds connectTimeout(std::chrono::milliseconds timeout)
{
    return timeout.count() > 0 ? std::min(kMaxConnectTime, timeout) : kMaxConnectTime;
}

// One layer of gzip or deflate expands a thousandfold at most; curl would decode the others too, and
// layers of them, which can expand a millionfold within one read.
bool decodesInMeasure(const QByteArray& contentEncoding)
{
    int layers = 0;
    for (const QByteArray& name : contentEncoding.toLower().split(',')) {
        const QByteArray trimmed = name.trimmed();
        if (trimmed.isEmpty() || trimmed == "identity")
            continue;
        if (trimmed != "gzip" && trimmed != "x-gzip" && trimmed != "deflate")
            return false;
        ++layers;
    }
    return layers <= 1;
}

CURLcode onTlsContext(CURL*, void* context, void*)
{
    trustCertificateAuthorities(static_cast<SSL_CTX*>(context));
    return CURLE_OK;
}

} // namespace

ServiceReply::ServiceReply(ServiceRequest request, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
{
    m_silence.setSingleShot(true);
    m_resume.setSingleShot(true);
    m_resume.setInterval(0);
    connect(&m_resume, &QTimer::timeout, this, &ServiceReply::resume);
    connect(&m_silence, &QTimer::timeout, this, [this] { fail(silenceMessage(m_request.url, m_request.timeout)); });
    QTimer::singleShot(0, this, &ServiceReply::begin);
}

ServiceReply::~ServiceReply()
{
    release();
}

bool ServiceReply::isRefused() const
{
    const int code = status();
    return code != 0 && (code < 200 || code > 299);
}

void ServiceReply::abort()
{
    release();
    m_silence.stop();
    m_finished = true;
}

void ServiceReply::begin()
{
    if (m_finished)
        return;
    const QUrl& url = m_request.url;
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        fail(QStringLiteral("The address %1 is neither https nor http.").arg(url.toDisplayString()));
        return;
    }
    for (const auto& [name, value] : m_request.headers) {
        // A key pasted with its line break would otherwise end the head early and start another.
        if (breaksLine(name) || breaksLine(value)) {
            fail(QStringLiteral("A header of the request holds a line break; the request was not sent."));
            return;
        }
    }
    m_proxy = EnvironmentProxy::forUrl(url);
    if (m_request.timeout.count() > 0)
        m_silence.start(m_request.timeout);
    const bool proxyOverTls = m_proxy.address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    afterCertificateTrustFor(proxyOverTls ? QUrl(m_proxy.address) : url, this, [this] { send(); });
}

void ServiceReply::send()
{
    if (m_finished)
        return;
    m_headTaken = false;
    // Until the connection is made, curl's connect time-out bounds the wait.
    m_connected = false;
    m_uploaded = 0; // counted anew by each transfer
    m_silence.stop();
    if (!m_multi)
        m_multi = std::make_unique<CurlMulti>([this] { advance(); });
    m_easy = curl_easy_init();
    setOptions(m_easy);
    m_multi->add(m_easy);
}

void ServiceReply::setOptions(CURL* easy)
{
    curl_easy_setopt(easy, CURLOPT_URL, m_request.url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup still running when the reply ends finishes on its own thread, unwaited for.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout(m_request.timeout).count()));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    m_curlError[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);

    // An empty proxy is none; no_proxy has been read already.
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.address.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    // The authorities are ours alone, for the service and a proxy over TLS alike (curl hands the
    // proxy's TLS context to the same function): curl reads no bundle of its own on this thread.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXY_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &onTlsContext);

    if (m_post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "QuillmothAI");
    // Whatever encoding a body comes in is decoded, but none is asked for: a server that compressed
    // the stream could hold its pieces back.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    m_headers = curl_slist_append(m_headers, "Accept-Encoding:");
    // A large body is sent at once, not after a wait for "100 Continue".
    m_headers = curl_slist_append(m_headers, "Expect:");
    for (const auto& [name, value] : m_request.headers) {
        if (!isFraming(name))
            m_headers = curl_slist_append(m_headers, (name + ": " + value).constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);

    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ServiceReply::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &ServiceReply::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ServiceReply::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ServiceReply::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
}

int ServiceReply::onConnected(void* self, char*, char*, int, int)
{
    auto* reply = static_cast<ServiceReply*>(self);
    reply->m_connected = true;
    reply->m_moved = true;
    return CURL_PREREQFUNC_OK;
}

// Curl reads a proxy's answer to CONNECT a byte at a time, calling here after each, for as long as bytes
// keep coming, all within one action: the answer is cut short where it can only hold the thread.
int ServiceReply::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* reply = static_cast<ServiceReply*>(self);
    if (reply->m_connected)
        return 0;
    // Its status says all there is to say of a refusal: the body, which curl would read to its end
    // however long, is not wanted.
    long proxyStatus = 0;
    curl_easy_getinfo(reply->m_easy, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    if (proxyStatus >= 300)
        return 1;
    long headSize = 0;
    curl_easy_getinfo(reply->m_easy, CURLINFO_HEADER_SIZE, &headSize);
    if (headSize <= ResponseHead::kMaxSize)
        return 0;
    reply->m_cut = Cut::ProxyHeadTooLarge;
    return 1;
}

size_t ServiceReply::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* reply = static_cast<ServiceReply*>(self);
    reply->m_moved = true;
    ResponseHead& head = reply->m_head;
    if (!head.read(QByteArrayView(data, static_cast<qsizetype>(size * count)))) {
        reply->m_cut = Cut::HeadTooLarge;
        return 0;
    }
    // Ended before curl decodes any of the body.
    if (head.isComplete() && !decodesInMeasure(head.field("Content-Encoding"))) {
        reply->m_cut = Cut::UnreadEncoding;
        return 0;
    }
    return size * count;
}

size_t ServiceReply::onBody(char* data, size_t size, size_t count, void* self)
{
    return static_cast<ServiceReply*>(self)->receive(QByteArrayView(data, static_cast<qsizetype>(size * count)));
}

size_t ServiceReply::receive(QByteArrayView bytes)
{
    // Curl calls back only from within the multi handle's actions and resume(): nothing is emitted here.
    if (m_takenThisTurn >= kMaxBodyPerTurn) {
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE; // curl holds these bytes, and decodes nothing more, until resumed
    }
    m_takenThisTurn += bytes.size();
    m_moved = true;
    if (redirects())
        return bytes.size(); // the redirect's own body is not wanted
    if (m_head.status() < 200 || m_head.status() > 299) {
        const qsizetype kept = std::min(bytes.size(), kMaxRefusalBody - m_refusalKept);
        m_body.append(bytes.first(kept));
        m_refusalKept += kept;
        m_bodyCame = true;
        if (kept == bytes.size())
            return bytes.size();
        m_cut = Cut::RefusalKept; // its start tells what the service says
        return 0;
    }
    if (m_body.size() + bytes.size() > kMaxUnreadBody) {
        m_cut = Cut::BodyTooLarge;
        return 0;
    }
    m_body.append(bytes);
    m_bodyCame = true;
    return bytes.size();
}

void ServiceReply::advance()
{
    if (m_finished || !m_easy)
        return;
    m_takenThisTurn = 0;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    const bool moved = std::exchange(m_moved, false);
    const bool sent = std::exchange(m_uploaded, uploaded) != uploaded;
    if ((moved || sent) && m_connected && m_request.timeout.count() > 0)
        m_silence.start(m_request.timeout);
    if (m_head.isComplete() && !m_headTaken) {
        m_headTaken = true;
        if (redirected())
            return;
    }
    if (std::exchange(m_bodyCame, false)) {
        const QPointer<ServiceReply> alive(this);
        emit bodyReceived();
        if (!alive || m_finished)
            return;
    }
    if (const std::optional<CURLcode> result = m_multi->result(m_easy))
        end(*result);
    else if (m_paused)
        m_resume.start();
}

void ServiceReply::resume()
{
    if (m_finished || !m_easy)
        return;
    m_paused = false;
    // Hands over what curl held, within this turn's measure, before it reads on.
    const CURLcode result = curl_easy_pause(m_easy, CURLPAUSE_CONT);
    if (result != CURLE_OK) {
        end(result);
        return;
    }
    advance();
}

bool ServiceReply::redirects() const
{
    return isRedirect(m_head.status()) && !m_head.field("Location").isEmpty();
}

bool ServiceReply::redirected()
{
    if (!redirects())
        return false;
    const QUrl target = m_request.url.resolved(QUrl::fromEncoded(m_head.field("Location")));
    const int status = m_head.status();
    // The redirect's status is not the answer's: a failure from here on is reported as itself.
    m_head = ResponseHead();
    if (!sameOrigin(m_request.url, target)) {
        fail(refusedRedirectMessage(target));
        return true;
    }
    if (m_redirectsLeft-- == 0) {
        fail(QStringLiteral("The service redirected the request too many times; the last time to %1.")
                 .arg(target.toDisplayString(QUrl::RemoveUserInfo)));
        return true;
    }
    if (status != 307 && status != 308)
        m_post = false;
    m_request.url = target;
    // The redirect's connection is not wanted either.
    release();
    send();
    return true;
}

void ServiceReply::end(CURLcode result)
{
    switch (m_cut) {
    case Cut::RefusalKept:
        complete();
        return;
    case Cut::HeadTooLarge:
    case Cut::ProxyHeadTooLarge: {
        const QString peer = m_cut == Cut::HeadTooLarge ? m_request.url.host()
                                                        : QStringLiteral("the proxy ") + m_proxy.shown();
        fail(QStringLiteral("The answer of %1 began with a head larger than %2 KiB; it was not read.")
                 .arg(peer)
                 .arg(ResponseHead::kMaxSize / 1024));
        return;
    }
    case Cut::UnreadEncoding:
        fail(QStringLiteral("The answer of %1 came encoded as \"%2\"; only gzip or deflate, once, is read.")
                 .arg(m_request.url.host(), QString::fromLatin1(m_head.field("Content-Encoding"))));
        return;
    case Cut::BodyTooLarge:
        fail(QStringLiteral("The answer of %1 is larger than %2 MiB; it was not kept.")
                 .arg(m_request.url.host())
                 .arg(kMaxUnreadBody >> 20));
        return;
    case Cut::None:
        break;
    }
    if (result == CURLE_OK) {
        complete();
        return;
    }
    long proxyStatus = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    TransferFailure failure;
    failure.code = result;
    failure.url = m_request.url;
    failure.proxy = m_proxy;
    failure.proxyStatus = proxyStatus;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &failure.systemError);
    failure.answered = m_head.isComplete();
    failure.detail = QString::fromUtf8(m_curlError);
    failure.connectTimeout = connectTimeout(m_request.timeout);
    // A body framed by the connection's end ends with it, however the connection ends; the fault is
    // told to those that cannot judge from the body whether it is whole.
    if (result == CURLE_RECV_ERROR && m_head.isComplete() && m_head.bodyEndsWithConnection()) {
        m_connectionFault = failure.message();
        complete();
        return;
    }
    fail(failure.message());
}

void ServiceReply::complete()
{
    release();
    m_silence.stop();
    m_finished = true;
    emit finished();
}

void ServiceReply::fail(const QString& error)
{
    release();
    m_silence.stop();
    m_finished = true;
    m_error = error;
    emit finished();
}

void ServiceReply::release()
{
    m_resume.stop();
    m_paused = false;
    if (!m_easy)
        return;
    m_multi->remove(m_easy);
    curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
}
