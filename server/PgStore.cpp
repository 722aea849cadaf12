// The build without the PostgreSQL store.
#include "Stores.h"

namespace boards {

std::unique_ptr<Store> OpenPgStore(const std::string&, std::string& why) {
    why = "this build has no PostgreSQL store";
    return nullptr;
}

}  // namespace boards
