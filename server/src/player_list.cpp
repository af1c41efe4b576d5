// PlayerList: see player_list.h.
#include "player_list.h"

#include <unordered_set>
#include <utility>

namespace quillmere::server {

namespace {

// The offset just past the first `names` names of `text` (each ends with ";").
std::size_t skip_names(const std::string& text, std::size_t names) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < names && at < text.size(); ++i) {
    const std::size_t end = text.find(';', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return at;
}

// Takes the first `names` names of `text` out of `listed`.
void unlist_names(const std::string& text, std::size_t names,
                  std::unordered_set<std::string>& listed) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < names && at < text.size(); ++i) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    listed.erase(text.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace

PlayerList::PlayerList(Store& store, Settings settings, Clock clock)
    : store_(store), settings_(settings), clock_(std::move(clock)) {}

std::string PlayerList::read_store(std::int32_t online) {
  std::string body;
  for (const std::string& name : store_.list_room_names(online, settings_.limit)) {
    body.append(name).push_back(';');
  }
  return body;
}

void PlayerList::fold_appended(Entry& entry) {
  if (entry.appended_count == 0) return;
  const std::size_t total = entry.count + entry.appended_count;
  const std::size_t drop = total > settings_.limit ? total - settings_.limit : 0;
  std::string body;
  if (drop < entry.count) {
    unlist_names(*entry.body, drop, entry.listed);
    const std::size_t kept_from = skip_names(*entry.body, drop);
    body.reserve(entry.body->size() - kept_from + entry.appended.size());
    body.append(*entry.body, kept_from).append(entry.appended);
  } else {
    unlist_names(*entry.body, entry.count, entry.listed);
    body = std::move(entry.appended);
    unlist_names(body, drop - entry.count, entry.listed);
    body.erase(0, skip_names(body, drop - entry.count));
  }
  entry.body = std::make_shared<const std::string>(std::move(body));
  entry.count = total - drop;
  entry.appended.clear();
  entry.appended_count = 0;
}

std::shared_ptr<const std::string> PlayerList::answer(std::int32_t online) {
  std::unique_lock lock(mutex_);
  auto found = entries_.find(online);
  if (found == entries_.end()) {
    if (entries_.size() >= kMaxEntries) {
      lock.unlock();
      return std::make_shared<const std::string>(read_store(online));
    }
    found = entries_.emplace(online, Entry{}).first;
  }
  Entry& entry = found->second;
  const auto now = clock_();
  const bool fresh = entry.read_once && now - entry.read_at < settings_.refresh;
  // While one thread reads the store, the others go on with the answer kept so far.
  if (fresh || (entry.reading && entry.read_once)) {
    fold_appended(entry);
    return entry.body;
  }
  if (entry.reading) {
    // The very first read of this state is under way; this request reads on its own.
    lock.unlock();
    return std::make_shared<const std::string>(read_store(online));
  }
  entry.reading = true;
  entry.added_while_reading.clear();
  lock.unlock();

  std::vector<std::string> names;
  try {
    names = store_.list_room_names(online, settings_.limit);
  } catch (...) {
    lock.lock();
    entry.reading = false;
    throw;
  }

  lock.lock();
  entry.reading = false;
  std::string body;
  for (const std::string& name : names) body.append(name).push_back(';');
  entry.body = std::make_shared<const std::string>(std::move(body));
  entry.count = names.size();
  entry.appended.clear();
  entry.appended_count = 0;
  entry.listed = std::unordered_set<std::string>(std::make_move_iterator(names.begin()),
                                                 std::make_move_iterator(names.end()));
  // Rooms added here during the read may or may not be in what the store returned.
  for (std::string& name : entry.added_while_reading) {
    if (!entry.listed.insert(name).second) continue;
    entry.appended.append(name).push_back(';');
    ++entry.appended_count;
  }
  entry.added_while_reading.clear();
  entry.read_at = now;
  entry.read_once = true;
  fold_appended(entry);
  return entry.body;
}

bool PlayerList::is_fresh(std::int32_t online) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(online);
  if (found == entries_.end()) return false;
  const Entry& entry = found->second;
  // While one thread reads the store, the others answer from what is kept.
  return entry.read_once && (entry.reading || clock_() - entry.read_at < settings_.refresh);
}

void PlayerList::add(std::int32_t online, const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(online);
  if (found == entries_.end()) return;  // read from the store when first asked for
  Entry& entry = found->second;
  if (entry.reading) entry.added_while_reading.push_back(name);
  // Already listed by a read of the store that began after the room's commit.
  if (!entry.listed.insert(name).second) return;
  entry.appended.append(name).push_back(';');
  ++entry.appended_count;
  // Without answers in between, the appended names are folded in before they outgrow
  // the answer itself.
  if (entry.appended_count > settings_.limit) fold_appended(entry);
}

}  // namespace quillmere::server
