/*
 * Builds the text records of the C interface; their owned flag decides whether kp_data_free
 * releases the bytes, so freeing a borrowed or empty record does nothing.
 */
#include "parser/KpData.h"

#include <cstdlib>
#include <cstring>

KpData kpEmptyData() { return {nullptr, 0, 0}; }

KpData kpBorrowedText(const std::string& text) { return {text.c_str(), text.size() + 1, 0}; }

KpData kpBorrowedTextOrEmpty(const std::string& text) {
    return text.empty() ? kpEmptyData() : kpBorrowedText(text);
}

KpData kpOwnedText(std::string_view text) {
    char* const copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return kpEmptyData();
    // An empty view may hold a null pointer, which memcpy must not get.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return {copy, text.size() + 1, 1};
}

extern "C" void kp_data_free(KpData data) {
    if (data.owned != 0)
        std::free(const_cast<char*>(data.data));
}
