#!/usr/bin/env python3
"""Writes reference.txt: exact least-squares fits of orders 1 to 11 to 31 points whose X lie far
from zero (years, 1E6 + i) or very close to it (1E-6 * i).

Every double of the data is an exact rational, so the least-squares solution of the normal
equations in the powers of X is solved here in exact rational arithmetic (no rounding at all);
the square roots of the errors and the correlation are taken to 60 digits. Each value is
written with 40 significant digits. Run it again only to change the data:

    python3 tests/data/offsets/make_reference.py > tests/data/offsets/reference.txt
"""

import math
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

POINTS = 31


def measured_values():
    # Yearly values as a spreadsheet holds them: three decimals, a trend, two waves.
    return ["%.3f" % (50 + 0.8 * i + 3 * math.sin(0.7 * i) + 0.5 * math.cos(2.3 * i)) for i in range(POINTS)]


def point_sets():
    f = measured_values()
    return [
        ("years", [repr(float(2000 + i)) for i in range(POINTS)], f),
        ("mega", [repr(float(10**6 + i)) for i in range(POINTS)], f),
        ("micro", [repr(1e-6 * (i + 1)) for i in range(POINTS)], f),
    ]


def decimal_text(q):
    if q == 0:
        return "0"
    value = Decimal(q.numerator) / Decimal(q.denominator)
    return "%.39E" % value


def solve(matrix, rhs):
    """Gauss-Jordan in exact rationals: the solution and the diagonal of the inverse."""
    m = len(rhs)
    a = [row[:] + [Fraction(int(r == c)) for c in range(m)] + [rhs[r]] for r, row in enumerate(matrix)]
    for col in range(m):
        pivot = next(r for r in range(col, m) if a[r][col] != 0)
        a[col], a[pivot] = a[pivot], a[col]
        p = a[col][col]
        a[col] = [v / p for v in a[col]]
        for r in range(m):
            if r != col and a[r][col] != 0:
                d = a[r][col]
                a[r] = [v - d * w for v, w in zip(a[r], a[col])]
    solution = [a[r][2 * m] for r in range(m)]
    inverse_diagonal = [a[r][m + r] for r in range(m)]
    return solution, inverse_diagonal


def fit(x, f, order):
    m = order + 1
    powers = [[xi**p for p in range(2 * m - 1)] for xi in x]
    matrix = [[sum(pw[r + c] for pw in powers) for c in range(m)] for r in range(m)]
    rhs = [sum(fi * pw[r] for fi, pw in zip(f, powers)) for r in range(m)]
    a, inverse_diagonal = solve(matrix, rhs)
    calc = [sum(ak * pw[k] for k, ak in enumerate(a)) for pw in powers]
    sse = sum((c - fi) ** 2 for c, fi in zip(calc, f))
    mean = sum(f) / len(f)
    sst = sum((fi - mean) ** 2 for fi in f)
    dof = len(x) - m if len(x) > m else 1
    s2 = sse / dof
    errors = [(Decimal((s2 * d).numerator) / Decimal((s2 * d).denominator)).sqrt() for d in inverse_diagonal]
    one_minus = 1 - sse / sst
    r = (Decimal(one_minus.numerator) / Decimal(one_minus.denominator)).sqrt()
    return a, errors, r, calc


def main():
    out = sys.stdout
    out.write("# Exact least-squares fits, written by make_reference.py beside this file; do not edit.\n")
    for name, xs, fs in point_sets():
        out.write("set %s\n" % name)
        for xt, ft in zip(xs, fs):
            out.write("point %s %s\n" % (xt, ft))
        x = [Fraction(float(v)) for v in xs]
        f = [Fraction(float(v)) for v in fs]
        for order in range(1, 12):
            a, errors, r, calc = fit(x, f, order)
            out.write("fit %d\n" % order)
            for k, (ak, ek) in enumerate(zip(a, errors)):
                out.write("a %d %s %s\n" % (k, decimal_text(ak), "%.39E" % ek))
            out.write("r %s\n" % ("%.39E" % r))
            for i, c in enumerate(calc):
                out.write("calc %d %s\n" % (i + 1, decimal_text(c)))


if __name__ == "__main__":
    main()
