#pragma once

class DelayUnit
{
public:
    DelayUnit() = default;
};
