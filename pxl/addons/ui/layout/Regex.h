#pragma once

#include "lang/Object.h"

#include <memory>
#include <string>

// A compiled regular expression (Perl-compatible syntax) over UTF-8 text,
// matching by Unicode character. Made with lang::make<Regex>(pattern,
// options); a pattern that does not compile raises lang::Exception with the
// compiler's message and the offset of the fault. Options are letters: "i"
// ignores case, "m" makes ^ and $ match at line breaks, "s" lets . match a
// line break, "g" makes `replace` replace every match instead of the first.
class Regex : public lang::Object {
    LANG_CLASS(Regex, lang::Object)

public:
    ~Regex() override;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    const std::string& pattern() const { return _pattern; }
    // Whether some part of the text matches.
    bool match(const std::string& text) const;
    // Whether the first match starts at the text's start and covers it all.
    bool matchesWhole(const std::string& text) const;
    // The text with the first match (every match with option "g") replaced
    // by `by`, taken literally. Text that is not valid UTF-8 is returned
    // unchanged.
    std::string replace(const std::string& text, const std::string& by) const;

protected:
    Regex();
    void init(const std::string& pattern, const std::string& options = "");

private:
    struct Code;
    std::string _pattern;
    bool _global = false;
    std::unique_ptr<Code> _code;
};
