#pragma once
// Choices drawn from a seeded generator, for tests that make random texts to compare two
// readings of.

#include <cstddef>
#include <random>
#include <string>

class RandomChoices {
  public:
    explicit RandomChoices(std::mt19937& random) : random(random) {}

    // One of the pieces, each as likely.
    template <class... Pieces> std::string Pick(const Pieces&... pieces) {
        const std::string choices[] = {std::string(pieces)...};
        return choices[std::uniform_int_distribution<std::size_t>(0,
                                                                  sizeof...(pieces) - 1)(random)];
    }
    // True that many times in a hundred.
    bool Chance(int percent) { return std::uniform_int_distribution(0, 99)(random) < percent; }
    // A number from 0 to most.
    int UpTo(int most) { return std::uniform_int_distribution(0, most)(random); }
    // A place in a text of that size (not 0).
    std::size_t Place(std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    }

  private:
    std::mt19937& random;
};
