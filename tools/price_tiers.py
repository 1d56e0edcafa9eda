#!/usr/bin/env python3
"""Writes assets/bank/priceTiers.xml: for tiers 1 to 87 and 24 currencies, the customer price and the
maker's proceeds, in the layout the app's IOSPriceTier reads. The ladder follows the stores' own: one step a
unit up to tier 50, then steps of 5, 10 and 100 units. A few currencies' first tiers are written as the stores'
lists give them (rounded by hand there), so they are set apart below."""

import math
import sys
from pathlib import Path

# code: (price per unit, amount taken off to reach the price ending, decimals, proceeds per unit)
CURRENCIES = {
    "USD": (1.00, 0.01, 2, 0.70),
    "CAD": (1.00, 0.01, 2, 0.70),
    "MXP": (13.00, 0.00, 2, 9.10),
    "AUD": (1.20, 0.01, 2, 0.76),
    "NZD": (1.30, 0.01, 2, 0.79),
    "JPY": (85, 0, 0, 59.5),
    "EUR": (0.90, 0.01, 2, 0.545),
    "CHF": (1.00, 0.00, 2, 0.65),
    "NOK": (7.00, 0.00, 2, 3.92),
    "GBP": (0.80, 0.11, 2, 0.455),
    "DKK": (6.00, 0.00, 2, 3.36),
    "SEK": (7.00, 0.00, 2, 3.92),
    "CNY": (6.00, 0.00, 2, 3.62),
    "SGD": (1.48, 0.00, 2, 0.97),
    "HKD": (8.00, 0.00, 2, 5.60),
    "TWD": (30, 0, 0, 20),
    "RUB": (33, 0, 0, 19.6),
    "TRY": (2.00, 0.01, 2, 1.19),
    "INR": (60, 0, 0, 35.6),
    "IDR": (9500, 0, 0, 6650),
    "ILS": (3.90, 0.00, 2, 2.31),
    "ZAR": (13.00, 0.01, 2, 7.98),
    "SAR": (4.00, 0.01, 2, 2.66),
    "AED": (4.00, 0.01, 2, 2.66),
}

# The stores' own texts where the rule above gives another value.
SET_APART = {(1, "GBP"): ("0.69", "0.42"), (1, "JPY"): ("85", "60")}


def units(tier):
    if tier <= 50:
        return tier
    if tier <= 60:
        return 50 + 5 * (tier - 50)
    if tier <= 80:
        return 100 + 10 * (tier - 60)
    return 300 + 100 * (tier - 80)


def text(value, decimals):
    return f"{value:.{decimals}f}"


def main():
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<root>"]
    for tier in range(1, 88):
        out.append(f'  <tier name="Tier {tier}" id="{tier}">')
        for code, (unit, ending, decimals, proceeds) in CURRENCIES.items():
            m = units(tier)
            price = text(unit * m - ending, decimals)
            scale = 10**decimals
            reverse = text(math.floor(proceeds * m * scale + 1e-6) / scale, decimals)
            price, reverse = SET_APART.get((tier, code), (price, reverse))
            out.append(f'    <currency name="{code}">')
            out.append(f"      <customerPrice>{price}</customerPrice>")
            out.append(f"      <yourProceed>{reverse}</yourProceed>")
            out.append("    </currency>")
        out.append("  </tier>")
    out.append("</root>")
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "assets/bank/priceTiers.xml"
    target.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
