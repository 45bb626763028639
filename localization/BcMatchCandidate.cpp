/*
 * Resets index triples to their defaults and prints candidates, offset before index, unlike the
 * constructor's order.
 */
#include "localization/BcMatchCandidate.h"

void resetIndexTriple(BcIndexTriple& triple) { triple = BcIndexTriple{}; }

std::ostream& operator<<(std::ostream& out, const BcMatchCandidate& candidate) {
    return out << "{cnf: " << candidate.confidence << ", off: " << candidate.offset << ", idx: " << candidate.index
               << "}";
}
