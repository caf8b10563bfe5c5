/* A union declared by its tag and placed directly by a definition of the */
/* same name; a single register beside it writes nothing.                 */
union un_p1dr {
    unsigned char BYTE;
    struct {
        unsigned char B7:1;
        unsigned char B6:1;
    } BIT;
};
#define P1DDR (*(volatile unsigned char *)0xFFFFD0)
#define P1DR  (*(volatile union un_p1dr *)0xFFFFD2)
