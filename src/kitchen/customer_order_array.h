#pragma once
// The scene's level list: per level, its customers with their orders, the first-win bonus and the pace.
#include <vector>

#include "data/game.h"

class _GamePlayTutorial;

// One customer of a level: the product templates of its order (one to three).
struct Customer {
    TM_RECORD(Customer)
    std::vector<Ref<Transform>> orders;  // each carries a _ProductManager
    bool CupcakeOn = false;
    int Direction = 0;  // kept from the data; every customer walks in from the left

    static void Describe(TypeBuilder<Customer>& t);

  private:
    bool isSpecial = false;
};

struct LevelDetail {
    TM_RECORD(LevelDetail)
    enum class Difficulty { Hard = 0, Intermediate = 1, Normal = 2, Easy = 3 };

    std::vector<Customer> customers;
    int bonus = 0;
    Difficulty difficulty = Difficulty::Normal;

    static void Describe(TypeBuilder<LevelDetail>& t);
};

class customerOrderArray : public Behaviour {
    TM_OBJECT(customerOrderArray, Behaviour)
    customerOrderArray() { SetWantsUpdate(false); }

    std::vector<LevelDetail> levels;  // index = level number - 1
    Ref<_GamePlayTutorial> tutorial;
    static inline Ref<customerOrderArray> _customerOrderArray;

    // The next order record: in list order during a tutorial, else drawn at random; every record is
    // drawn once before any repeats. Null when the level has no records.
    const Customer* TakeOrder();

    // The record of level `number` (1-based), or null with a log line when out of range.
    const LevelDetail* Level(int number) const;

    void Awake() override;
    static void Describe(TypeBuilder<customerOrderArray>& t);

  private:
    void Refill();
    std::vector<Customer> temp;
    Customer taken_;  // the last record handed out (records are copied out of `temp`)
};
