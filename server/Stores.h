#pragma once
// Opening a store by the --db argument: a file name for SQLite, a
// postgresql:// address for PostgreSQL. Null with the reason when it cannot.
#include <memory>
#include <string>

#include "Store.h"

namespace boards {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& why);
std::unique_ptr<Store> OpenPgStore(const std::string& url, std::string& why);

}  // namespace boards
