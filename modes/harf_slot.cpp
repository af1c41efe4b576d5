// A letter button's or an answer slot's state, exposed to the driver (see harf_slot.h).
#include "modes/harf_slot.h"

namespace modes {

HarfSlot::HarfSlot() {
  expose("HARF", [this] { return HARF; });
  expose("SlotKonum", [this] { return SlotKonum; });
  expose("HarfDogru", [this] { return HarfDogru; });
}

}  // namespace modes
