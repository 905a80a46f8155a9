/*
 * Wraps one PCRE2 pattern: `init` compiles it, and the const methods run the compiled form against
 * 8-bit UTF-8 strings. Until `init` has succeeded `_code` is null; then the two tests answer false
 * and `replace` hands back its input. Match failures and PCRE2 errors look alike to callers, since
 * only compilation throws.
 */
#include "pxl/addons/ui/layout/Regex.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"

// Must come before pcre2.h, which uses it to map the generic names to the 8-bit functions that fit
// std::string bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

LANG_DEFINE_CLASS(Regex, "pxl.addons.ui.Regex", nullptr)

struct Regex::Code {
    // Takes ownership of the handle; copying is deleted because two owners would free it twice.
    explicit Code(pcre2_code* c) : code(c) {}
    ~Code() { pcre2_code_free(code); }
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    pcre2_code* code;
};

Regex::Regex() = default;
// Defined here, where `Code` is complete, because unique_ptr needs the full type to delete it.
Regex::~Regex() = default;

void Regex::init(const std::string& pattern, const std::string& options) {
    Super::init();
    _pattern = pattern;
    std::uint32_t flags = PCRE2_UTF;
    for (char option : options) {
        switch (option) {
            case 'i': flags |= PCRE2_CASELESS; break;
            case 'm': flags |= PCRE2_MULTILINE; break;
            case 's': flags |= PCRE2_DOTALL; break;
            // Not a compile flag: PCRE2 takes it per substitution, so it is kept for `replace`.
            // Unknown letters are ignored.
            case 'g': _global = true; break;
            default: break;
        }
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                                     &offset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw lang::Exception("Regex: cannot compile \"" + pattern + "\" at " + std::to_string(offset) + ": " +
                              reinterpret_cast<const char*>(message));
    }
    _code = std::make_unique<Code>(code);
}

bool Regex::match(const std::string& text) const {
    if (!_code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(_code->code, nullptr);
    const int rc = pcre2_match(_code->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    // Negative covers both no match and an error such as invalid UTF-8.
    return rc >= 0;
}

bool Regex::matchesWhole(const std::string& text) const {
    if (!_code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(_code->code, nullptr);
    const int rc = pcre2_match(_code->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    bool whole = false;
    if (rc > 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        // Offsets are bytes, like size(). Only the first match counts: "a|ab" on "ab" finds "a",
        // ending at 1 rather than 2, so the answer is false.
        whole = ovector[0] == 0 && ovector[1] == text.size();
    }
    pcre2_match_data_free(data);
    return whole;
}

std::string Regex::replace(const std::string& text, const std::string& by) const {
    if (!_code) return text;
    const std::uint32_t options =
        PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | (_global ? PCRE2_SUBSTITUTE_GLOBAL : 0u);
    // Room for one replacement plus the terminating zero PCRE2 writes; several replacements may
    // need more.
    std::string out(text.size() + by.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(_code->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                        options, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(by.data()),
                                        by.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            // On success `length` leaves out the terminating zero.
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) return text;
        // With the overflow option, `length` now holds the size needed, including the zero, so the
        // second attempt fits. Replacing each "a" in ten of them by "xyz" starts with 29 bytes and
        // retries with 31.
        out.assign(length, '\0');
    }
    return text;
}
