// Returns a constant 0, which UnloadablePlatform's constructor stores as a property.
int tictactoe_absent();

int tictactoe_absent()
{
    return 0;
}
