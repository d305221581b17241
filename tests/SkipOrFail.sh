# Sourced by the shell tests. skip_or_fail REASON: skip (77) on a user's
# machine; under FT_NO_SKIP=1, as CI sets it, fail with the reason.
skip_or_fail() {
    if [ "${FT_NO_SKIP:-0}" = 1 ]; then
        echo "FAIL: cannot run here, and FT_NO_SKIP=1 forbids skipping: $1"
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}
