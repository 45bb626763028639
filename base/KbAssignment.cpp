#include "base/KbAssignment.h"

#include <dlib/optimization/max_cost_assignment.h>

KbVector<uint32_t> kbSolveAssignment(const KbIMatrix<int>& cost) {
    const std::size_t rows = cost.rows();
    const std::size_t columns = cost.cols();
    if (rows > columns || rows == 0)
        return {};
    // The solver maximises, so the costs are negated (in 64 bits, where the
    // negation and the sums of many costs cannot overflow). The padding rows
    // stay 0: they take the columns no real row takes.
    const long n = static_cast<long>(columns);
    dlib::matrix<int64_t> negated = dlib::zeros_matrix<int64_t>(n, n);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            negated(static_cast<long>(r), static_cast<long>(c)) = -static_cast<int64_t>(cost(r, c));
    const std::vector<long> assignment = dlib::max_cost_assignment(negated);
    KbVector<uint32_t> result(rows);
    for (std::size_t r = 0; r < rows; ++r)
        result[r] = static_cast<uint32_t>(assignment[r]);
    return result;
}
