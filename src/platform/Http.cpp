/*
 * Sends HTTP requests and runs timers without holding up the frame, then hands each answer back to
 * the engine that was current when the request was made. Send and After pass work to the shared
 * Impl, which has two forms: the browser's fetch under Emscripten, and elsewhere libcurl's multi
 * interface on a worker thread. Both end in Deliver or Wake, which post to the engine by its
 * number, so callbacks run on the game's thread at the start of a frame. Work under way reaches
 * the Impl through weak pointers or a thread joined in the destructor, so a destroyed Client gets
 * no more callbacks.
 */
#include "platform/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/fetch.h>

// Stops the page's request under a fetch as it is (its state then reads done).
EM_JS(void, mm_http_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});
#else
#include <curl/curl.h>

#include <thread>
#endif

namespace engine::http {
namespace {

std::string TooLong(std::size_t most) { return "the answer is longer than " + std::to_string(most) + " bytes"; }

// rfind with position 0 can match only at the start, so this is a prefix test; it is
// case-sensitive.
bool SchemeAllowed(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The whole text is a number of seconds (Retry-After in its delay form).
int ParseRetryAfter(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r' || v.back() == '\n')) v.remove_suffix(1);
    // The header " 120\r\n" is trimmed to "120" and gives 120. Text that does not parse, or a
    // negative number, gives -1, which keeps "no usable delay" apart from a delay of 0.
    int n = 0;
    return files::ParseInteger(v, n) && n >= 0 ? n : -1;
}

}  // namespace

// ---- shared by both builds -------------------------------------------------

struct Client::Impl : std::enable_shared_from_this<Impl> {
    // Send raises this and Deliver's posted call lowers it just before the callback, so a callback
    // that reads pending() no longer finds its own request in the count.
    std::size_t pending = 0;  // the game's thread only

    // Hands an answer to the engine that asked; run there only while this client lives.
    void Deliver(std::uint64_t engineId, Done done, Response r) {
        // The weak pointer lets a queued answer outlive the client without keeping it alive. Once
        // locked, self holds the Impl until the callback returns, even if the callback destroys
        // the Client.
        Engine::PostFromAnyThread(engineId, [weak = weak_from_this(), done = std::move(done), r = std::move(r)] {
            auto self = weak.lock();
            if (!self) return;
            --self->pending;
            if (done) done(r);
        });
    }
    // The timers' counterpart of Deliver: it leaves pending alone, since timers are not counted
    // there.
    void Wake(std::uint64_t engineId, std::function<void()> then) {
        Engine::PostFromAnyThread(engineId, [weak = weak_from_this(), then = std::move(then)] {
            if (weak.lock() && then) then();
        });
    }

#ifdef __EMSCRIPTEN__
    // Allocated by Start and carried in the fetch's userData; Finished deletes it. The header and
    // body pointers given to the fetch lead into request, so request must stay unchanged until
    // then.
    struct Job {
        std::weak_ptr<Impl> owner;
        std::uint64_t engine = 0;
        Request request;
        Done done;
        std::vector<const char*> headers;  // name, value, ..., null: kept until the answer
        bool tooLong = false;
    };
    // Belongs to the scheduled browser call; TimerDue deletes it.
    struct Timer {
        std::weak_ptr<Impl> owner;
        std::uint64_t engine = 0;
        std::function<void()> then;
    };

    // The one ending for a fetch, whether it succeeded, failed or was cut off. A non-zero status
    // is an answer even when it came through onerror, as a 404 does, so its body is kept; ok only
    // chooses the error text when the status is 0.
    static void Finished(emscripten_fetch_t* fetch, bool ok) {
        auto* job = static_cast<Job*>(fetch->userData);
        Response r;
        r.status = fetch->status;
        if (job->tooLong || (r.status != 0 && fetch->numBytes > job->request.maxAnswerBytes)) {
            r.status = 0;
            r.error = TooLong(job->request.maxAnswerBytes);
        } else if (r.status != 0) {
            if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        } else {
            r.error = ok ? "no answer" : "the server cannot be reached";
        }
        // The close frees fetch->data, so status and body must have been copied out by now.
        emscripten_fetch_close(fetch);
        if (auto owner = job->owner.lock()) owner->Deliver(job->engine, std::move(job->done), std::move(r));
        delete job;
    }
    // An answer past its cap is cut off as it comes, never loaded whole
    // into the game's memory first.
    static void Progress(emscripten_fetch_t* fetch) {
        auto* job = static_cast<Job*>(fetch->userData);
        // totalBytes is the announced length, or 0 when unknown; the sum is what has arrived. With
        // a cap of 1000, an announced 5000 stops the fetch after the first 200 bytes, while an
        // unannounced answer stops once, say, 1200 have come.
        const std::uint64_t seen = std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
        if (job->tooLong || seen <= job->request.maxAnswerBytes) return;
        // Set before Finished runs, which then reports the length error whatever status the fetch
        // holds.
        job->tooLong = true;
        mm_http_abort(fetch->id);
        // Closed as done: a fetch closed under way would report to us again.
        fetch->readyState = 4;
        // Closes the fetch and deletes the job, so neither may be touched after this call.
        Finished(fetch, false);
    }
    static void Succeeded(emscripten_fetch_t* fetch) { Finished(fetch, true); }
    static void Failed(emscripten_fetch_t* fetch) { Finished(fetch, false); }
    static void TimerDue(void* arg) {
        auto* t = static_cast<Timer*>(arg);
        if (auto owner = t->owner.lock()) owner->Wake(t->engine, std::move(t->then));
        delete t;
    }

    void Start(Request request, Done done, std::uint64_t engineId) {
        auto* job = new Job{weak_from_this(), engineId, std::move(request), std::move(done), {}};
        // The pointers are taken after the request has moved into the job, so they stay good for
        // as long as the job lives.
        for (const auto& [name, value] : job->request.headers) {
            job->headers.push_back(name.c_str());
            job->headers.push_back(value.c_str());
        }
        job->headers.push_back(nullptr);
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        // attr_init has zeroed the struct, so copying at most one byte less than the array leaves
        // a terminating null.
        std::strncpy(attr.requestMethod, job->request.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = job->headers.data();
        if (!job->request.body.empty()) {
            attr.requestData = job->request.body.data();
            attr.requestDataSize = job->request.body.size();
        }
        // Kept between 0.1 and 600 seconds: a timeout of 0 becomes 100 ms, not "no limit".
        attr.timeoutMSecs = static_cast<unsigned long>(std::clamp(job->request.timeoutSeconds, 0.1, 600.0) * 1000);
        attr.userData = job;
        attr.onsuccess = &Impl::Succeeded;
        attr.onerror = &Impl::Failed;
        attr.onprogress = &Impl::Progress;
        emscripten_fetch(&attr, job->request.url.c_str());
    }
    void StartTimer(double seconds, std::function<void()> then, std::uint64_t engineId) {
        auto* t = new Timer{weak_from_this(), engineId, std::move(then)};
        // The longest wait, a day, is 86400000 ms and fits an int.
        emscripten_async_call(&Impl::TimerDue, t, static_cast<int>(std::clamp(seconds, 0.0, 86400.0) * 1000));
    }
    // There is no thread to join here; fetches and timers still under way find their weak owner
    // expired and drop their callbacks.
    void Stop() {}
#else
    // libcurl's multi interface on one thread of the client's own: every
    // transfer under way at once, and the timers beside them.
    struct Transfer {
        std::uint64_t engine = 0;
        Request request;
        Done done;
        // Header and Write fill this in as data comes; End adds the status or the error.
        Response response;
        bool tooLong = false;
        // curl keeps only the pointer, so the list is freed after the easy handle is cleaned up.
        curl_slist* headers = nullptr;
        // Null until Begin; End finds the transfer by it.
        CURL* easy = nullptr;
    };
    struct Timer {
        // On the steady clock, so setting the system's time does not move a timer.
        std::chrono::steady_clock::time_point due;
        std::uint64_t engine = 0;
        std::function<void()> then;
    };

    // Guards stopping, incoming and incomingTimers, which the game's thread and the worker share.
    std::mutex lock;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<Timer> incomingTimers;
    // Made before the worker starts and cleaned up after it is joined; in between, the game's
    // thread only calls curl_multi_wakeup on it.
    CURLM* multi = nullptr;
    std::thread worker;
    std::vector<std::unique_ptr<Transfer>> active;  // the worker's only

    // Gets the body in pieces. With a cap of 1000 and 900 bytes held, a piece of 200 is refused
    // whole; a body of exactly 1000 passes.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->response.body.size() + n > t->request.maxAnswerBytes) {
            t->tooLong = true;
            return 0;  // curl stops the transfer
        }
        t->response.body.append(data, n);
        return n;
    }
    // curl calls this once for each header line. Header names ignore case, so the start is lowered
    // before the comparison. Returning anything but n would make curl fail the transfer.
    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        constexpr std::string_view kRetry = "retry-after:";
        if (line.size() > kRetry.size()) {
            std::string head(line.substr(0, kRetry.size()));
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (head == kRetry) t->response.retryAfter = ParseRetryAfter(line.substr(kRetry.size()));
        }
        return n;
    }

    // Runs on the worker. A failure here is still delivered, so the callback runs and pending
    // falls.
    void Begin(std::unique_ptr<Transfer> t) {
        CURL* e = curl_easy_init();
        if (!e) {
            t->response.error = "the network library is out of memory";
            Deliver(t->engine, std::move(t->done), std::move(t->response));
            return;
        }
        const Request& q = t->request;
        curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for timeouts, which do not mix with threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A redirect is not followed; a 302 reaches the callback as its status.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // This machine's own server is never reached through a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        const long ms = static_cast<long>(std::clamp(q.timeoutSeconds, 0.1, 600.0) * 1000);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        // A 30-second timeout allows 5 seconds to connect; a 2-second one allows 2.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 5000L));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::Header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        if (q.method == "POST" || q.method == "PUT") {
            // curl does not copy the body, which stays in the transfer's request. The explicit
            // size lets it hold null bytes. POSTFIELDS also makes the request a POST, so PUT then
            // has to replace the verb.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, q.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
            if (q.method == "PUT") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        } else if (q.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
        }
        for (const auto& [name, value] : q.headers) t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
        // The body goes with the request, not after a wait for "100 Continue".
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        t->easy = e;
        curl_multi_add_handle(multi, e);
        // Moving the unique_ptr leaves the Transfer at its address, so the pointers curl was given
        // above stay valid.
        active.push_back(std::move(t));
    }

    // Turns a finished transfer into a Response and releases its handles. Any HTTP status, 404 or
    // 500 included, counts as CURLE_OK; other results are failures of the transfer itself.
    void End(CURL* e, CURLcode result) {
        auto at = std::find_if(active.begin(), active.end(), [e](const auto& a) { return a->easy == e; });
        if (at == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(*at);
        active.erase(at);
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            t->response.status = static_cast<int>(status);
        } else {
            t->response.status = 0;
            // Part of the body may have come before the failure; it is dropped so that an error
            // never carries half an answer.
            t->response.body.clear();
            t->response.error = t->tooLong ? TooLong(t->request.maxAnswerBytes) : curl_easy_strerror(result);
        }
        // The easy handle must leave the multi handle before it is cleaned up.
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        Deliver(t->engine, std::move(t->done), std::move(t->response));
    }

    // The worker's loop: take in new work, move the transfers on, deliver finished ones, fire due
    // timers, then sleep until something happens.
    void Run() {
        std::vector<Timer> timers;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starting;
            {
                // Held only while the queues are emptied, so Start and StartTimer do not wait on
                // network work.
                std::lock_guard<std::mutex> hold(lock);
                if (stopping) break;
                starting.swap(incoming);
                for (auto& t : incomingTimers) timers.push_back(std::move(t));
                incomingTimers.clear();
            }
            for (auto& t : starting) Begin(std::move(t));
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            // Removing the handle in End invalidates m, so its fields are passed by value and m is
            // not used afterwards.
            while (CURLMsg* m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) End(m->easy_handle, m->data.result);
            const auto now = std::chrono::steady_clock::now();
            auto wait = std::chrono::milliseconds(1000);
            for (auto it = timers.begin(); it != timers.end();) {
                if (it->due <= now) {
                    Wake(it->engine, std::move(it->then));
                    it = timers.erase(it);
                } else {
                    // The cast rounds down, so 1 ms is added to avoid waking early and spinning: a
                    // timer due in 2.4 ms waits 3.
                    wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(it->due - now) + std::chrono::milliseconds(1));
                    ++it;
                }
            }
            // Returns early on socket activity or a wakeup. A wakeup sent before the poll starts
            // still ends it at once, so work queued since the swap above is not left waiting.
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
        }
        // Going: what is under way is dropped with its handles.
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headers);
        }
        active.clear();
    }

    // Starts the worker on first use, so a client that sends nothing has no thread. curl's global
    // set-up runs once per process, however many clients there are.
    void Launch() {
        if (worker.joinable()) return;
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // The thread holds a plain this, which is why Stop must join it before the Impl goes.
        worker = std::thread([this] { Run(); });
    }
    void Start(Request request, Done done, std::uint64_t engineId) {
        auto t = std::make_unique<Transfer>();
        t->engine = engineId;
        t->request = std::move(request);
        t->done = std::move(done);
        {
            std::lock_guard<std::mutex> hold(lock);
            incoming.push_back(std::move(t));
        }
        // The work is queued first, so a new worker finds it on its first pass; Launch also makes
        // sure multi exists for the wakeup below.
        Launch();
        curl_multi_wakeup(multi);
    }
    void StartTimer(double seconds, std::function<void()> then, std::uint64_t engineId) {
        const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(std::clamp(seconds, 0.0, 86400.0)));
        {
            std::lock_guard<std::mutex> hold(lock);
            incomingTimers.push_back({std::chrono::steady_clock::now() + wait, engineId, std::move(then)});
        }
        Launch();
        curl_multi_wakeup(multi);
    }
    // Does nothing if the worker never started. The flag is set before the wakeup, so the loop
    // sees it on its next pass and does not sleep out its wait of up to a second.
    void Stop() {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        worker.join();
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
#endif
};

Client::Client() : impl_(std::make_shared<Impl>()) {}

// The worker must end before impl_ is released. Answers already posted but not yet run then find
// the Impl gone and skip their callbacks.
Client::~Client() { impl_->Stop(); }

std::size_t Client::pending() const { return impl_->pending; }

// With no engine there is nowhere to answer, so the callback is dropped and pending stays as it
// was.
void Client::Send(Request request, Done done) {
    Engine* engine = Engine::current();
    if (!engine) {
        Debug::LogWarning("http: no running game to answer; the request is not sent");
        return;
    }
    // Raised before the paths split, because Deliver lowers it for refused addresses too.
    ++impl_->pending;
    if (!SchemeAllowed(request.url)) {
        Response r;
        r.error = "the address is not http:// or https://";
        // Even a refusal goes through the engine's queue, so done does not run inside Send.
        impl_->Deliver(engine->id(), std::move(done), std::move(r));
        return;
    }
    impl_->Start(std::move(request), std::move(done), engine->id());
}

// A negative delay counts as 0, and even then the callback waits for the start of a later frame.
// Without an engine it is dropped.
void Client::After(double seconds, std::function<void()> then) {
    Engine* engine = Engine::current();
    if (!engine) return;
    impl_->StartTimer(seconds, std::move(then), engine->id());
}

}  // namespace engine::http
