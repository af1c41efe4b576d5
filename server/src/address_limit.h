// The per-address limit: how many places one client address may hold at once. A client
// that connects directly holds one place per connection. Behind a load balancer every
// connection comes from the proxy, whose connections carry the requests of many clients:
// there the client is the one the trusted proxy names in its forwarded header, and it
// holds one place per request in flight. Addresses are kept in their numeric text form.
#pragma once

#include <sys/socket.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quillmere::server {

class AddressLimit {
 public:
  explicit AddressLimit(unsigned limit) : limit_(limit) {}  // 0: no limit
  AddressLimit(const AddressLimit&) = delete;
  AddressLimit& operator=(const AddressLimit&) = delete;

  // Takes a place for `address`; false, and nothing taken, when it holds the limit already.
  bool take(const std::string& address);
  // Gives back a place that take() gave.
  void give_back(const std::string& address);

  // A place held until this is reset or destroyed.
  class Place {
   public:
    Place() = default;
    Place(AddressLimit& limit, std::string address)
        : limit_(&limit), address_(std::move(address)) {}
    ~Place() { reset(); }
    Place(Place&& other) noexcept
        : limit_(std::exchange(other.limit_, nullptr)), address_(std::move(other.address_)) {}
    Place& operator=(Place&& other) noexcept {
      if (this != &other) {
        reset();
        limit_ = std::exchange(other.limit_, nullptr);
        address_ = std::move(other.address_);
      }
      return *this;
    }
    void reset() {
      if (limit_) limit_->give_back(address_);
      limit_ = nullptr;
    }

   private:
    AddressLimit* limit_ = nullptr;
    std::string address_;
  };

 private:
  const unsigned limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, unsigned> held_;
};

// The numeric text of an IPv4 or IPv6 socket address ("192.0.2.7", "2001:db8::1");
// nothing for another family.
std::optional<std::string> address_text(const sockaddr* address);

// The same text for an address written by hand or by a proxy, in the one form
// address_text() gives; nothing when `text` is not a numeric IPv4 or IPv6 address.
std::optional<std::string> normal_address(std::string_view text);

// The client a proxy names in an X-Forwarded-For header: its last entry, the address the
// proxy itself saw (earlier entries were written by the client or by proxies before it,
// and prove nothing). Nothing when the header is empty or its last entry is no address.
std::optional<std::string> forwarded_client(std::string_view header);

}  // namespace quillmere::server
