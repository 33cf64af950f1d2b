# The reason each skipped test gave (GTEST_SKIP() << "..."), from ctest's log of the last run:
# gtest prints "FILE:LINE: Skipped", the message, then "[  SKIPPED ] NAME".
/^[0-9]+\/[0-9]+ Test: / { name = $3 }
/: Skipped$/ { reading = 1; reason = ""; next }
reading && /^\[  SKIPPED \]/ {
    if (!shown++) print "Why they were skipped:"
    print "\t" name ": " (reason == "" ? "no reason given" : reason)
    reading = 0
    next
}
reading && NF { reason = reason (reason == "" ? "" : " ") $0 }
