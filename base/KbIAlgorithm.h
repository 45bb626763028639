#pragma once

// Every algorithm object binds its inputs, outputs and parameters at
// construction or through setters, and runs without arguments.
class KbIAlgorithm {
public:
    virtual ~KbIAlgorithm() = default;
    virtual bool hasValidInput() const = 0;
    // Implementations without parameters of their own answer hasValidInput().
    virtual bool hasValidParameters() const = 0;
    virtual bool run() = 0;
};

// Root of the readers that return their results instead of storing them.
template <typename Interface, typename Result>
class KbIAlgorithm2 {
public:
    virtual ~KbIAlgorithm2() = default;
};

// Root of the sharp 1D detectors.
template <typename Interface, typename Result>
class KbIAlgorithm2Old {
protected:
    ~KbIAlgorithm2Old() = default;
};
