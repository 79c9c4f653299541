#include "RedisScripts.h"

namespace mixora::relay::scripts {

namespace {

// tryPair asks for 8 free devices nearby, then 32, then 128, until one is live or the search
// returns fewer than it asked for. Widening helps when the nearest belong to dead relays; those
// leave the free set as they are met. A device with a position ends up in the partner hash,
// entered in both directions, or waiting in the free set.
const char* const kCommon = R"lua(
local function notice(out, kind, to, other)
  table.insert(out, kind); table.insert(out, to); table.insert(out, other)
end
local function alive(m)
  local node = string.match(m, '^(%d+):')
  return node ~= nil and redis.call('EXISTS', 'vivuro:node:' .. node) == 1
end
-- The nearest unpaired live device within r km, as in one process.
local function tryPair(m, r, out)
  if redis.call('HEXISTS', 'vivuro:partner', m) == 1 then return end
  local at = redis.call('GEOPOS', 'vivuro:pos', m)[1]
  if not at then return end
  local count = 8
  while true do
    local near = redis.call('GEOSEARCH', 'vivuro:free', 'FROMLONLAT', at[1], at[2],
                            'BYRADIUS', r, 'km', 'ASC', 'COUNT', count)
    for _, o in ipairs(near) do
      if o ~= m then
        if alive(o) then
          redis.call('ZREM', 'vivuro:free', m, o)
          redis.call('HSET', 'vivuro:partner', m, o, o, m)
          notice(out, 'p', m, o)
          notice(out, 'p', o, m)
          return
        end
        redis.call('ZREM', 'vivuro:free', o)
      end
    end
    if #near < count then break end
    count = count * 4
  end
  redis.call('GEOADD', 'vivuro:free', at[1], at[2], m)
end
local function sweep(n, r, out)
  for _, m in ipairs(redis.call('SMEMBERS', 'vivuro:members:' .. n)) do
    redis.call('ZREM', 'vivuro:pos', m)
    redis.call('ZREM', 'vivuro:free', m)
    local p = redis.call('HGET', 'vivuro:partner', m)
    if p then
      redis.call('HDEL', 'vivuro:partner', m, p)
      notice(out, 'u', p, m)
      notice(out, 'u', m, p)
      if alive(p) then tryPair(p, r, out) end
    end
  end
  redis.call('DEL', 'vivuro:members:' .. n)
  redis.call('SREM', 'vivuro:nodes', n)
  redis.call('HDEL', 'vivuro:load', n)
end
)lua";

// With a radius of 5, partners 4 km apart stay together and the list is empty; at 6 km both get a
// 'u' and each looks for someone new.
const char* const kReportBody = R"lua(
local me, r = ARGV[1], ARGV[4]
redis.call('GEOADD', 'vivuro:pos', ARGV[2], ARGV[3], me)
redis.call('SADD', 'vivuro:members:' .. ARGV[5], me)
local out = {}
local p = redis.call('HGET', 'vivuro:partner', me)
if p then
  local d = redis.call('GEODIST', 'vivuro:pos', me, p, 'km')
  if d and tonumber(d) <= tonumber(r) then return out end
  redis.call('HDEL', 'vivuro:partner', me, p)
  notice(out, 'u', me, p)
  notice(out, 'u', p, me)
  if alive(p) then tryPair(p, r, out) end
end
tryPair(me, r, out)
return out
)lua";

// The leaver is out of the free set before its partner searches, so the two cannot be joined
// again. The radius is ARGV[2] here, but ARGV[4] in the report.
const char* const kLeaveBody = R"lua(
local me, r = ARGV[1], ARGV[2]
redis.call('ZREM', 'vivuro:pos', me)
redis.call('ZREM', 'vivuro:free', me)
redis.call('SREM', 'vivuro:members:' .. ARGV[3], me)
local out = {}
local p = redis.call('HGET', 'vivuro:partner', me)
if p then
  redis.call('HDEL', 'vivuro:partner', me, p)
  notice(out, 'u', p, me)
  if alive(p) then tryPair(p, r, out) end
end
return out
)lua";

// Refreshes this relay's presence and sweeps dead relays. A relay that finds its presence
// gone was taken for dead: its own devices are swept first, and it reports them anew.
const char* const kBeatBody = R"lua(
local n, r = ARGV[1], ARGV[5]
local key = 'vivuro:node:' .. n
local out, lost = {}, 0
if not redis.call('SET', key, ARGV[2], 'PX', ARGV[3], 'XX') then
  lost = 1
  sweep(n, r, out)
  redis.call('SET', key, ARGV[2], 'PX', ARGV[3])
end
redis.call('SADD', 'vivuro:nodes', n)
redis.call('HSET', 'vivuro:load', n, ARGV[4])
local relays = {}
for _, other in ipairs(redis.call('SMEMBERS', 'vivuro:nodes')) do
  local address = redis.call('GET', 'vivuro:node:' .. other)
  if address then
    table.insert(relays, other)
    table.insert(relays, address)
    table.insert(relays, redis.call('HGET', 'vivuro:load', other) or '0')
  else
    sweep(other, r, out)
  end
end
return {lost, out, relays}
)lua";

// A relay back on Redis after losing it (or after Redis lost everything) makes its state
// there anew: what Redis still holds of it is swept first, with its presence gone, so that
// none of its devices is paired again from what Redis remembers; its own view is the true one.
const char* const kRejoinBody = R"lua(
local n, r = ARGV[1], ARGV[5]
local key = 'vivuro:node:' .. n
local out = {}
-- A Redis that lost everything counts relays from 0 again: never hand out this number.
if tonumber(redis.call('GET', 'vivuro:relays') or '0') < tonumber(n) then
  redis.call('SET', 'vivuro:relays', n)
end
redis.call('DEL', key)
sweep(n, r, out)
redis.call('SET', key, ARGV[2], 'PX', ARGV[3])
redis.call('SADD', 'vivuro:nodes', n)
redis.call('HSET', 'vivuro:load', n, ARGV[4])
return out
)lua";

// Two devices of one relay that paired while it was without Redis.
const char* const kBindBody = R"lua(
local a, b, n = ARGV[1], ARGV[4], ARGV[7]
redis.call('GEOADD', 'vivuro:pos', ARGV[2], ARGV[3], a, ARGV[5], ARGV[6], b)
redis.call('SADD', 'vivuro:members:' .. n, a, b)
redis.call('ZREM', 'vivuro:free', a, b)
redis.call('HSET', 'vivuro:partner', a, b, b, a)
return {}
)lua";

// A message to the partner reached no relay: the pair is parted, and the sender looks for
// another. The partner is left out of the free set; its relay puts it back when it reports.
const char* const kPartBody = R"lua(
local me, other, r = ARGV[1], ARGV[2], ARGV[3]
local out = {}
if redis.call('HGET', 'vivuro:partner', me) ~= other then return out end
redis.call('HDEL', 'vivuro:partner', me, other)
notice(out, 'u', other, me)
tryPair(me, r, out)
return out
)lua";

}  // namespace

const std::string& rejoin() {
  static const std::string s = std::string(kCommon) + kRejoinBody;
  return s;
}
const std::string& bind() {
  static const std::string s = std::string(kCommon) + kBindBody;
  return s;
}
const std::string& part() {
  static const std::string s = std::string(kCommon) + kPartBody;
  return s;
}

// Joined on the first call and then kept, so the returned reference stays valid.
const std::string& report() {
  static const std::string s = std::string(kCommon) + kReportBody;
  return s;
}
const std::string& leave() {
  static const std::string s = std::string(kCommon) + kLeaveBody;
  return s;
}
// A relay taken for dead is swept before its presence is set again, so alive still refuses its
// devices while their partners look for someone new.
const std::string& beat() {
  static const std::string s = std::string(kCommon) + kBeatBody;
  return s;
}

}  // namespace mixora::relay::scripts
