/* Register blocks placed as unions, the H8 way. */
union un_p1dr {
    unsigned char BYTE;
    struct {
        unsigned char B7:1;
        unsigned char B6:1;
        unsigned char   :4;
        unsigned char B1:1;
        unsigned char B0:1;
    } BIT;
};
struct st_tmr {
    unsigned char TCR;
    unsigned int  TCNT;
    unsigned long TCOR;
};
#define P1DR (*(volatile union un_p1dr *)0xFFD4)
#define TMR  (*(volatile struct st_tmr *)0xFFB0)
