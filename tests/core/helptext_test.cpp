/*
 * Runs small HTML pages through HelpPopupText and compares the plain text that comes back with a
 * table of exact results, spaces and line ends included.
 */
#include "core/helptext.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string TextOf(const std::string& html) {
    CKWString text = HelpPopupText(html.data(), html.size());
    return std::string(text.Get(), text.Length());
}
}

TEST(HelpText, PopupTextOfAPage) {
    // Character 233 comes out as the single byte E9, while 8212 does not fit one byte and becomes
    // a question mark. Unknown or unfinished entities stay as written.
    struct Case { const char* html; const char* text; } cases[] = {
        {"<html><head><title>Exit</title><style>p{}</style></head><body><p>Closes   the\nwindow.</p></body></html>",
         "Closes the window."},
        {"<P>One.</P><p>Two<br>three</p>", "One.\r\n\r\nTwo\r\nthree"},
        {"<ul><li>a</li><li>b</li></ul>", "- a\r\n- b"},
        {"<p>Max &#35; of &lt;versions&gt; &amp; &quot;more&quot;&nbsp;&#x41;</p>", "Max # of <versions> & \"more\" A"},
        {"<p>caf&#233; &#8212; &bogus; &amp</p>", "caf\xE9 ? &bogus; &amp"},
        {"<!-- <p>hidden</p> --><script>var x = '<p>';</script><b>Bold</b> text", "Bold text"},
        {"<HEAD><TITLE>T</TITLE></HEAD><BODY>Upper <I>case</I></BODY>", "Upper case"},
        {"  <p>  </p>  ", ""},
        {"text <p unterminated", "text"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, TextOf(c.html)) << c.html;
}
