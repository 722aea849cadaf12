#pragma once
// A file's bytes, exactly, for tests that look at or damage data files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_files {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace test_files
