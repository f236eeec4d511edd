# The medians the ratio scripts of bench/ print, sourced by them.

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# median_row WIDTH LABEL FILE: LABEL (in WIDTH columns) and "median", the medians of FILE's three
# columns of seconds (old, new, floor), then old / floor and new / floor.
median_row() {
    local o n f
    o=$(cut -d' ' -f1 "$3" | median)
    n=$(cut -d' ' -f2 "$3" | median)
    f=$(cut -d' ' -f3 "$3" | median)
    awk -v w="$1" -v l="$2" -v o="$o" -v n="$n" -v f="$f" \
        'BEGIN { printf "%-*s %-6s %8.3f %8.3f %8.3f %9.2f %9.2f\n", w, l, "median", o, n, f, o / f, n / f }'
}
