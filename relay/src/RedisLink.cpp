/*
 * Talks to Redis in two ways: a blocking call that opens a connection for one command, and a
 * lasting asynchronous link. For the link, hiredis keeps the buffers and the protocol state, while
 * Watch turns its wishes to read or write into Asio waits and calls it back when the socket is
 * ready. Replies are copied into RedisValue before a caller sees them. When the connection ends,
 * ac_ becomes null, the owner is told, and later commands are dropped without a callback. Nothing
 * is locked, so a link is to be used on the thread that runs its io_context.
 */
#include "RedisLink.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <stdexcept>

namespace mixora::relay {

namespace net = boost::asio;

namespace {

// A deep copy, because hiredis frees its reply once the callback returns. A null reply, a nil and
// any type not listed become Nil. Lengths are used throughout, so strings may hold zero bytes.
RedisValue copy(const redisReply* r) {
  RedisValue v;
  if (!r) return v;
  switch (r->type) {
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      v.kind = RedisValue::String;
      v.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      v.kind = RedisValue::Error;
      v.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_INTEGER:
      v.kind = RedisValue::Integer;
      v.integer = r->integer;
      break;
    case REDIS_REPLY_ARRAY:
      v.kind = RedisValue::Array;
      for (size_t i = 0; i < r->elements; ++i) v.items.push_back(copy(r->element[i]));
      break;
    default:
      break;
  }
  return v;
}

// Points into the caller's strings, which must stay alive and unchanged until the hiredis call has
// returned. Passing lengths means arguments need no quoting and may hold spaces or zero bytes.
struct Argv {
  std::vector<const char*> ptrs;
  std::vector<size_t> lens;
  explicit Argv(const std::vector<std::string>& args) {
    for (auto& a : args) {
      ptrs.push_back(a.data());
      lens.push_back(a.size());
    }
  }
};

}  // namespace

RedisAddress parseRedisUrl(const std::string& url) {
  std::string rest = url;
  if (rest.rfind("redis://", 0) == 0) rest = rest.substr(8);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  RedisAddress a;
  size_t colon = rest.rfind(':');
  std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
  // A slash or an at sign left at this point would mean a database path or a login, which are
  // refused rather than ignored.
  if (host.empty() || host.find_first_of("/@ ") != std::string::npos)
    throw std::runtime_error("redis address must be redis://host:port: " + url);
  a.host = host;
  if (colon != std::string::npos) {
    std::string port = rest.substr(colon + 1);
    // Digits only, and at most five of them, so stoi can neither throw nor overflow; 99999 is then
    // caught by the range check.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
      throw std::runtime_error("redis address must be redis://host:port: " + url);
    a.port = std::stoi(port);
    if (a.port < 1 || a.port > 65535) throw std::runtime_error("redis port out of range: " + url);
  }
  return a;
}

// The two-second limit applies to connecting and then to each read or write. Each path out frees
// the context, and an error reply is thrown, so the value returned is never of kind Error.
RedisValue redisCall(const RedisAddress& at, const std::vector<std::string>& args) {
  timeval tv{2, 0};
  redisContext* c = redisConnectWithTimeout(at.host.c_str(), at.port, tv);
  if (!c || c->err) {
    std::string why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    throw std::runtime_error("cannot reach redis at " + at.host + ":" + std::to_string(at.port) +
                             ": " + why);
  }
  redisSetTimeout(c, tv);
  Argv argv(args);
  auto* r = static_cast<redisReply*>(
      redisCommandArgv(c, static_cast<int>(args.size()), argv.ptrs.data(), argv.lens.data()));
  if (!r) {
    // The text lives inside the context, so it is copied before the context is freed.
    std::string why = c->errstr;
    redisFree(c);
    throw std::runtime_error("redis: " + why);
  }
  RedisValue v = copy(r);
  freeReplyObject(r);
  redisFree(c);
  if (v.kind == RedisValue::Error) throw std::runtime_error("redis: " + v.str);
  return v;
}

// hiredis asks for read and write readiness through these hooks. Asio's reactor is edge
// triggered, so a readable socket is read until it is empty (a wait started while data is
// still unread would not fire again), and writes are flushed at once, in one go for all the
// commands of one turn of the loop, waiting for room only when the socket is full or the
// connection is still being made. The context may be freed inside a handle call, so every
// step checks `gone` before touching it again.
struct RedisLink::Watch : std::enable_shared_from_this<Watch> {
  net::posix::stream_descriptor sd;
  redisAsyncContext* ac;
  // The want flags are what hiredis last asked for; reading and writing say that a wait or a
  // posted turn is outstanding.
  bool wantRead = false, wantWrite = false, reading = false, writing = false, gone = false;
  bool connected = false;
  Watch(net::io_context& io, redisAsyncContext* c) : sd(io, c->c.fd), ac(c) {}

  void armRead() {
    if (gone || !wantRead || reading) return;
    reading = true;
    // The handler holds the Watch, so it outlives the RedisLink when a wait is still pending at
    // teardown.
    sd.async_wait(net::posix::descriptor::wait_read, [self = shared_from_this()](auto ec) {
      self->reading = false;
      if (!ec) self->drain();
    });
  }
  void drain() {
    for (int i = 0; i < 64; ++i) {
      if (gone || !wantRead) return;
      // This may run reply callbacks, and those may end the connection, hence the second look at
      // gone.
      redisAsyncHandleRead(ac);
      if (gone || !wantRead) return;
      boost::system::error_code ec;
      net::posix::descriptor_base::bytes_readable unread(true);
      sd.io_control(unread, ec);
      if (ec || unread.get() == 0) return armRead();
    }
    // Still more: let the clients have a turn first.
    reading = true;
    net::post(sd.get_executor(), [self = shared_from_this()] {
      self->reading = false;
      self->drain();
    });
  }
  void armWrite() {
    // The first command of a turn posts the flush; those that follow find writing set and only add
    // to hiredis's buffer.
    if (gone || !wantWrite || writing) return;
    writing = true;
    if (!connected) return waitWritable();
    net::post(sd.get_executor(), [self = shared_from_this()] {
      self->writing = false;
      self->flush();
    });
  }
  void waitWritable() {
    writing = true;
    // The first time a connecting socket becomes writable, its connection attempt has ended;
    // hiredis finds out in the flush whether it succeeded.
    sd.async_wait(net::posix::descriptor::wait_write, [self = shared_from_this()](auto ec) {
      self->writing = false;
      if (ec) return;
      self->connected = true;
      self->flush();
    });
  }
  void flush() {
    if (gone || !wantWrite) return;
    redisAsyncHandleWrite(ac);
    // hiredis withdraws its wish to write once its buffer is empty, so a wish that remains means
    // the socket took only part.
    if (gone || !wantWrite) return;
    waitWritable();
  }
  static Watch* of(void* p) { return static_cast<Watch*>(p); }
  static void addRead(void* p) { of(p)->wantRead = true, of(p)->armRead(); }
  // Only the flag is cleared; a wait already under way is left to finish, and drain then sees that
  // nothing is wanted.
  static void delRead(void* p) { of(p)->wantRead = false; }
  static void addWrite(void* p) { of(p)->wantWrite = true, of(p)->armWrite(); }
  static void delWrite(void* p) { of(p)->wantWrite = false; }
  static void cleanup(void* p) {
    Watch* w = of(p);
    // Set before the cancel, so that handlers still to run find the context out of bounds.
    w->gone = true;
    boost::system::error_code ec;
    w->sd.cancel(ec);
    w->sd.release();  // hiredis closes the descriptor itself
  }
};

RedisLink::RedisLink(net::io_context& io, const RedisAddress& at, std::function<void()> onLost)
    : io_(io), onLost_(std::move(onLost)) {
  ac_ = redisAsyncConnect(at.host.c_str(), at.port);
  if (!ac_ || ac_->err) {
    std::string why = ac_ ? ac_->errstr : "out of memory";
    if (ac_) redisAsyncFree(ac_);
    throw std::runtime_error("cannot reach redis: " + why);
  }
  watch_ = std::make_shared<Watch>(io_, ac_);
  // hiredis keeps this raw pointer, so the link must stay at one address; that is why it cannot be
  // copied.
  ac_->data = this;
  ac_->ev.data = watch_.get();
  ac_->ev.addRead = &Watch::addRead;
  ac_->ev.delRead = &Watch::delRead;
  ac_->ev.addWrite = &Watch::addWrite;
  ac_->ev.delWrite = &Watch::delWrite;
  ac_->ev.cleanup = &Watch::cleanup;
  redisAsyncSetDisconnectCallback(ac_, &RedisLink::lost);
  // A failed attempt is reported only here, since the disconnect callback is for connections that
  // were made. Setting this callback also makes hiredis ask for its first write event, so the
  // hooks above must already be in place.
  redisAsyncSetConnectCallback(ac_, [](const redisAsyncContext* ac, int status) {
    if (status != REDIS_OK) lost(ac, status);
  });
}

RedisLink::~RedisLink() {
  if (ac_) {
    // Freeing the context runs the pending callbacks with null replies; with no owner in data,
    // lost() and the subscription handler return at once.
    ac_->data = nullptr;  // a teardown, not a loss
    redisAsyncFree(ac_);
  }
}

void RedisLink::lost(const redisAsyncContext* ac, int) {
  auto* self = static_cast<RedisLink*>(ac->data);
  if (!self) return;
  // Cleared before onLost_ runs, so that a command sent from there is dropped and a destructor
  // does not free the context a second time.
  self->ac_ = nullptr;  // hiredis frees it after this call
  if (self->onLost_) self->onLost_();
}

void RedisLink::command(const std::vector<std::string>& args, Reply done) {
  if (!ac_) return;
  Argv argv(args);
  // hiredis carries only a plain pointer, so the callback travels on the heap. The unique_ptr in
  // fn frees it whether a reply came or the connection ended; in the latter case done is not
  // called.
  auto* keep = new Reply(std::move(done));
  auto fn = [](redisAsyncContext*, void* r, void* priv) {
    std::unique_ptr<Reply> reply(static_cast<Reply*>(priv));
    if (*reply && r) (*reply)(copy(static_cast<redisReply*>(r)));
  };
  if (redisAsyncCommandArgv(ac_, fn, keep, static_cast<int>(args.size()), argv.ptrs.data(),
                            argv.lens.data()) != REDIS_OK)
    delete keep;
}

// The handlers are single fields, so a link serves one channel and a second call would replace
// them. hiredis calls fn again for each push: ("subscribe", channel, count) first, then
// ("message", channel, text).
void RedisLink::subscribe(const std::string& channel,
                          std::function<void(const std::string&)> onMessage,
                          std::function<void()> onSubscribed) {
  if (!ac_) return;
  onMessage_ = std::move(onMessage);
  onSubscribed_ = std::move(onSubscribed);
  auto fn = [](redisAsyncContext* ac, void* r, void*) {
    auto* self = static_cast<RedisLink*>(ac->data);
    auto* reply = static_cast<redisReply*>(r);
    if (!self || !reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return;
    const redisReply* kind = reply->element[0];
    const redisReply* body = reply->element[2];
    if (kind->type != REDIS_REPLY_STRING) return;
    std::string k(kind->str, kind->len);
    if (k == "message" && body->type == REDIS_REPLY_STRING && self->onMessage_) {
      self->onMessage_(std::string(body->str, body->len));
    } else if (k == "subscribe" && self->onSubscribed_) {
      // Moved out before the call, so that the confirmation is delivered once.
      auto done = std::move(self->onSubscribed_);
      self->onSubscribed_ = nullptr;
      done();
    }
  };
  std::vector<std::string> args{"SUBSCRIBE", channel};
  Argv a(args);
  redisAsyncCommandArgv(ac_, fn, nullptr, 2, a.ptrs.data(), a.lens.data());
}

}  // namespace mixora::relay
