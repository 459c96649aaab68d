#pragma once

class ReverbUnit
{
public:
    ReverbUnit() = default;
};
