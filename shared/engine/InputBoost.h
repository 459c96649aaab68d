#pragma once

class InputBoost
{
public:
    InputBoost() = default;
};
