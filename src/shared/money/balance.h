#pragma once

// What an invoice, an order or a client still owes, for every screen that says so. Amounts are
// taken to the cent first, as the screens show them: in binary doubles 100 − 99.99 leaves
// 0.010000000000005116, which must read as the one cent it is, and so not as owing.
namespace kavo::money {

// The amount rounded to the cent, halves away from zero on the stored value's exact decimal
// expansion (as formatCurrency writes it: 99.995 is stored just below and gives 99.99). Values that
// are not finite, or too large to carry cents, come back unchanged.
double roundToCent(double amount);

// total − paid on the amounts to the cent, not bounded: an overpaid invoice gives a negative remainder.
double remainder(double total, double paid);
// The remainder held between 0 and the total when the total, to the cent, is above 0; else 0.
double heldRemainder(double total, double paid);
// part / total on the amounts to the cent, held to 0..1, when the total is above 0; else 0 (also
// when the ratio is not a number).
double ratio(double part, double total);

// Still owes: the remainder, to the cent, exceeds 0.01. A remainder that is not a number does not.
bool owes(double remaining);
// Settled: the remainder, to the cent, is at most 0.01. A remainder that is not a number is not.
bool settled(double remaining);

} // namespace kavo::money
