#pragma once
// The browser build's files live in memory; the page's local storage keeps
// them across reloads. Each file written to the data folder is copied there
// before its write reports success, so a reload or a closed tab at any moment
// keeps every value the game was told was saved. Local storage, not IndexedDB:
// its writes are synchronous, so "saved" means saved.
#include <filesystem>
#include <string>

namespace engine::web {

// Copies the file's bytes into the page's storage; false with the reason.
bool KeepFile(const std::filesystem::path& file, std::string& why);

// Drops the page's copy of a removed file, so it does not come back.
void ForgetFile(const std::filesystem::path& file);

// Writes every kept file back into the in-memory file system; returns how many.
// Called once, before anything reads the data folder.
int RestoreKeptFiles();

}  // namespace engine::web
