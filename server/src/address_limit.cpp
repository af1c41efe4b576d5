// AddressLimit and the address texts: see address_limit.h.
#include "address_limit.h"

#include <arpa/inet.h>   // inet_ntop, inet_pton
#include <netinet/in.h>  // sockaddr_in, sockaddr_in6

namespace quillmere::server {

// Counts the places held per address in one map under one mutex, and brings addresses into the
// text form that serves as the key. Two spellings of one address would be counted apart, so
// normal_address() ends in address_text(), and forwarded_client() in normal_address(). With a
// limit of 2, a third take() without a give_back() returns false and leaves the count at 2.
bool AddressLimit::take(const std::string& address) {
  std::lock_guard lock(mutex_);
  unsigned& held = held_[address];
  if (limit_ != 0 && held >= limit_) {
    if (held == 0) held_.erase(address);
    return false;
  }
  ++held;
  return true;
}

void AddressLimit::give_back(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto found = held_.find(address);
  if (found == held_.end()) return;
  // The entry goes with its last place, so the map does not grow with every address ever seen.
  if (--found->second == 0) held_.erase(found);
}

std::optional<std::string> address_text(const sockaddr* address) {
  if (!address) return std::nullopt;
  char text[INET6_ADDRSTRLEN];
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return std::string(text);
  } else if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) return std::string(text);
  }
  return std::nullopt;
}

std::optional<std::string> normal_address(std::string_view text) {
  if (text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);  // inet_pton reads up to a NUL
  sockaddr_in v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    return address_text(reinterpret_cast<const sockaddr*>(&v4));
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    // Printing the parsed bytes settles the spelling: "2001:DB8:0:0::1" comes back as
    // "2001:db8::1".
    return address_text(reinterpret_cast<const sockaddr*>(&v6));
  }
  return std::nullopt;
}

std::optional<std::string> forwarded_client(std::string_view header) {
  const std::size_t comma = header.rfind(',');
  std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  return normal_address(last);
}

}  // namespace quillmere::server
