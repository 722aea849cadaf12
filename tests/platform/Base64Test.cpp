// The base64 a replay travels in: the standard alphabet with padding, and
// nothing but each byte string's one encoding read back.
#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"

using namespace engine;

TEST(Base64, KnownTextsAndEveryTailLengthGoThereAndBack) {
    const std::pair<std::string, std::string> known[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (const auto& [plain, coded] : known) {
        EXPECT_EQ(base64::Encode(plain), coded);
        EXPECT_EQ(base64::Decode(coded), plain) << coded;
    }
    std::string bytes;
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(base64::Decode(base64::Encode(bytes)), bytes) << n << " bytes";
        bytes.push_back(static_cast<char>(0xff - 37 * n));
    }
}

TEST(Base64, AnythingButTheOneEncodingIsRefused) {
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zg==Zg==", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "====", "Zm8=Zm9v"})
        EXPECT_FALSE(base64::Decode(bad)) << bad;
}
